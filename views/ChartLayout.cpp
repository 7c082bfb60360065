/*
 * Computes the places and texts of the chart's parts and draws nothing. LayOutChart depends on its
 * order: the legend fixes the top, the largest value fixes the unit and scale, the widest value
 * label fixes the plot's left edge, and the economy texts fix the band above the plot. Only then
 * can grid lines, bars and date labels be placed. BarAt afterwards finds a bar from the slots of
 * the finished layout.
 */
#include "views/ChartLayout.h"

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace nuvaro {

namespace {

constexpr qreal Pad = 8;
constexpr qreal Gap = 4;
constexpr qreal BarShare = 0.7;         // of a bar's column
constexpr qreal CompressedShare = 0.5;  // of a bar's width
constexpr int WantedTicks = 4;

QDate ToQDate(const TDate& Date) {
    return QDate(Date.Year, Date.Month, Date.Day);
}

// A step of 1, 2, 2.5 or 5 times a power of ten that splits Max into about WantedTicks parts.
double NiceStep(double Max) {
    // Max must be above zero for the logarithm; ScaleFor passes at least 1. For Max 70, Raw is
    // 17.5 and Power 10, so the step is 20. For Max 36, Raw is 9 and Power 1; no factor reaches
    // it, and the step is 10.
    const double Raw = Max / WantedTicks;
    const double Power = std::pow(10.0, std::floor(std::log10(Raw)));
    for (const double Factor : {1.0, 2.0, 2.5, 5.0}) {
        if (Factor * Power >= Raw) return Factor * Power;
    }
    return 10.0 * Power;
}

// Each edge is rounded, not the width, so slots that share an edge still meet after rounding,
// though their widths may differ by one.
QRectF Snapped(qreal Left, qreal Top, qreal Right, qreal Bottom) {
    return QRectF(QPointF(std::round(Left), std::round(Top)),
                  QPointF(std::round(Right), std::round(Bottom)));
}

struct TScale {
    double Step = 1;
    double Top = 1;  // in units
};

TScale ScaleFor(uint64_t MaxBytes, const TSizeUnit& Unit) {
    // At least one unit, so a history of zeros or without bars still has a scale to divide by: Max
    // 1 gives a step of 0.25 and a top of 1.
    const double Max =
        std::max(static_cast<double>(MaxBytes) / static_cast<double>(Unit.Bytes), 1.0);
    TScale Scale;
    Scale.Step = NiceStep(Max);
    // Rounds up to whole steps: Max 70 with step 20 is 3.5 steps, so the top is 80. The 1e-9
    // absorbs a quotient that lands a hair above a whole number and would add an empty step.
    Scale.Top = std::ceil(Max / Scale.Step - 1e-9) * Scale.Step;
    return Scale;
}

void LayOutLegend(TChartLayout& Layout, const QRectF& Area, const QFontMetricsF& Metrics) {
    const qreal Swatch = std::round(Metrics.height() * 0.8);
    qreal Left = Area.left() + Pad;
    const qreal Top = Area.top() + Pad;
    // Left moves past each swatch and text, so the second entry starts after the first. Both
    // entries are made even without bars, and LayOutChart relies on that when it reads
    // Legend.front().
    for (const QString& Text :
         {TChartTexts::UncompressedLegend(), TChartTexts::CompressedLegend()}) {
        Layout.LegendSwatches.push_back(Snapped(Left, Top + (Metrics.height() - Swatch) / 2,
                                                Left + Swatch,
                                                Top + (Metrics.height() + Swatch) / 2));
        Left += Swatch + Gap;
        const qreal Width = Metrics.horizontalAdvance(Text);
        Layout.Legend.push_back({Text, QRectF(Left, Top, Width, Metrics.height())});
        Left += Width + 3 * Gap;
    }
}

}  // namespace

int TChartLayout::BarAt(QPointF Point) const {
    for (size_t Index = 0; Index < Bars.size(); ++Index) {
        const QRectF& Slot = Bars[Index].Slot;
        // The right edge is left out, so a point on a shared edge belongs to the right-hand bar.
        // The full height of the plot counts, also above a short bar.
        if (Point.x() >= Slot.left() && Point.x() < Slot.right() && Point.y() >= Plot.top() &&
            Point.y() <= Plot.bottom()) {
            return static_cast<int>(Index);
        }
    }
    return -1;
}

QString TChartTexts::AxisDate(const TDate& Date, EChartPeriod Period, bool First) {
    if (Period == EChartPeriod::Days) return QLocale().toString(ToQDate(Date), tr("d MMM"));
    // A month names its year on the first label and in each January; day labels ignore First.
    return QLocale().toString(ToQDate(Date), First || Date.Month == 1 ? tr("MMM yyyy") : tr("MMM"));
}

QString TChartTexts::FullDate(const TDate& Date, EChartPeriod Period) {
    if (Period == EChartPeriod::Days) {
        return QLocale().toString(ToQDate(Date), QLocale::LongFormat);
    }
    return QLocale().toString(ToQDate(Date), tr("MMMM yyyy"));
}

QString TChartTexts::BarEconomy(double Percent) {
    return tr("%1 %").arg(QLocale().toString(Percent, 'f', 0));
}

TChartLayout LayOutChart(const std::vector<THistoryDay>& Bars, EChartPeriod Period,
                         const QRectF& Area, const QFontMetricsF& Metrics) {
    TChartLayout Layout;
    LayOutLegend(Layout, Area, Metrics);

    uint64_t MaxBytes = 0;
    for (const THistoryDay& Bar : Bars) {
        // Both sizes count, so a bar whose compressed size is the larger one still fits the plot.
        MaxBytes = std::max({MaxBytes, Bar.Uncompressed, CompressedOf(Bar)});
    }
    Layout.Unit = TSizeText::UnitFor(MaxBytes);
    const TScale Scale = ScaleFor(MaxBytes, Layout.Unit);
    // Top is a multiple of Step only up to floating-point error; a plain cast could cut 3.9999 to
    // 3 and lose the top tick.
    const int Ticks = static_cast<int>(std::lround(Scale.Top / Scale.Step));
    qreal LabelWidth = 0;
    for (int Tick = 0; Tick <= Ticks; ++Tick) {
        // The rectangles stay empty until the plot's height is known; the texts are needed now,
        // because the widest one decides where the plot begins.
        Layout.YLabels.push_back({TSizeText::InUnit(Tick * Scale.Step, Layout.Unit), {}});
        LabelWidth = std::max(LabelWidth, Metrics.horizontalAdvance(Layout.YLabels.back().Text));
    }

    const qreal PlotLeft = std::round(Area.left() + Pad + LabelWidth + Gap);
    const qreal PlotRight = std::round(Area.right() - Pad);
    const qreal SlotWidth =
        Bars.empty() ? 0 : (PlotRight - PlotLeft) / static_cast<qreal>(Bars.size());

    // Economy texts stand above their bars, upright when a column is too narrow for them; the band
    // above the plot is as tall as the tallest of them.
    std::vector<TChartText> Economies;
    bool Vertical = false;
    qreal Band = Metrics.height();
    for (const THistoryDay& Bar : Bars) {
        const std::optional<double> Economy = EconomyPercent(CompressedOf(Bar), Bar.Uncompressed);
        // A bar without an economy gets an empty text, which keeps Economies at the same indexes
        // as Bars.
        Economies.push_back({Economy ? TChartTexts::BarEconomy(*Economy) : QString(), {}});
        const qreal Width = Metrics.horizontalAdvance(Economies.back().Text);
        // One text that is too wide turns them all upright. Its width is then its height, which is
        // why Band gathers widths.
        if (Width > SlotWidth) Vertical = true;
        Band = std::max(Band, Width);
    }
    // Level texts need just one line, so the gathered widths are dropped.
    if (!Vertical) Band = Metrics.height();

    const qreal PlotTop = std::round(Layout.Legend.front().Rect.bottom() + Pad + Band + Gap);
    const qreal PlotBottom = std::round(Area.bottom() - Pad - Metrics.height() - Gap);
    Layout.Plot = QRectF(QPointF(PlotLeft, PlotTop), QPointF(PlotRight, PlotBottom));
    // Y grows downwards, so 0 units lie on PlotBottom and Scale.Top on PlotTop. With the plot from
    // 50 to 250 and a top of 80, 20 units give 200.
    const auto YOf = [&](double Units) {
        return PlotBottom - Units / Scale.Top * (PlotBottom - PlotTop);
    };
    const auto YOfBytes = [&](uint64_t Bytes) {
        return YOf(static_cast<double>(Bytes) / static_cast<double>(Layout.Unit.Bytes));
    };

    for (int Tick = 0; Tick <= Ticks; ++Tick) {
        // Rounded as the bars' edges are, so a bar that reaches a tick's value ends on its line.
        const qreal Y = std::round(YOf(Tick * Scale.Step));
        Layout.GridLines.push_back(Y);
        TChartText& Label = Layout.YLabels[static_cast<size_t>(Tick)];
        Label.Rect =
            QRectF(Area.left() + Pad, Y - Metrics.height() / 2, LabelWidth, Metrics.height());
    }

    qreal LabelAdvance = 0;
    for (size_t Index = 0; Index < Bars.size(); ++Index) {
        // Measured as a first label, so for months the year is included and the spacing allows for
        // the longer form.
        LabelAdvance = std::max(LabelAdvance, Metrics.horizontalAdvance(TChartTexts::AxisDate(
                                                  Bars[Index].Date, Period, true)));
    }
    // Labels from the newest bar backwards, as many as fit; the oldest labelled one names its year.
    const size_t LabelEvery =
        SlotWidth > 0 ? static_cast<size_t>(std::ceil((LabelAdvance + 2 * Gap) / SlotWidth)) : 1;
    // The lowest index that passes the loop's label test below. With 30 bars and every 7th
    // labelled, 29 % 7 is 1, and labels fall on 1, 8, 15, 22 and 29. Without bars, size() - 1
    // would wrap.
    const size_t FirstLabelled = Bars.empty() ? 0 : (Bars.size() - 1) % LabelEvery;

    for (size_t Index = 0; Index < Bars.size(); ++Index) {
        const THistoryDay& Day = Bars[Index];
        const qreal SlotLeft = PlotLeft + SlotWidth * static_cast<qreal>(Index);
        const qreal Centre = SlotLeft + SlotWidth / 2;
        const qreal Half = SlotWidth * BarShare / 2;
        const qreal InnerHalf = Half * CompressedShare;
        TChartBar Bar;
        Bar.Slot = Snapped(SlotLeft, PlotTop, SlotLeft + SlotWidth, PlotBottom);
        Bar.Uncompressed =
            Snapped(Centre - Half, YOfBytes(Day.Uncompressed), Centre + Half, PlotBottom);
        Bar.Compressed = Snapped(Centre - InnerHalf, YOfBytes(CompressedOf(Day)),
                                 Centre + InnerHalf, PlotBottom);
        Bar.Economy = Economies[Index];
        // The smaller y is the higher edge, so the text clears the taller of the two bars.
        const qreal BarTop = std::min(Bar.Uncompressed.top(), Bar.Compressed.top());
        const qreal Width = Metrics.horizontalAdvance(Bar.Economy.Text);
        Bar.Economy.Vertical = Vertical;
        Bar.Economy.Rect = Vertical ? QRectF(Centre - Metrics.height() / 2, BarTop - Gap - Width,
                                             Metrics.height(), Width)
                                    : QRectF(Centre - Width / 2, BarTop - Gap - Metrics.height(),
                                             Width, Metrics.height());
        Layout.Bars.push_back(Bar);

        if ((Bars.size() - 1 - Index) % LabelEvery == 0) {
            const QString Text = TChartTexts::AxisDate(Day.Date, Period, Index == FirstLabelled);
            const qreal TextWidth = Metrics.horizontalAdvance(Text);
            const qreal Left = std::clamp(Centre - TextWidth / 2, Area.left() + Pad,
                                          Area.right() - Pad - TextWidth);
            Layout.XLabels.push_back(
                {Text, QRectF(Left, PlotBottom + Gap, TextWidth, Metrics.height())});
        }
    }
    // A label pushed inwards at an edge may come too close to its neighbour: the newer one stays.
    std::vector<TChartText> Apart;
    for (auto Label = Layout.XLabels.rbegin(); Label != Layout.XLabels.rend(); ++Label) {
        if (Apart.empty() || Label->Rect.right() + Gap <= Apart.back().Rect.left()) {
            Apart.push_back(*Label);
        }
    }
    // Apart runs from newest to oldest; reading it backwards restores the order from left to
    // right.
    Layout.XLabels.assign(Apart.rbegin(), Apart.rend());
    return Layout;
}

}  // namespace nuvaro
