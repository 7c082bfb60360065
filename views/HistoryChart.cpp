/*
 * Paints the history as bars, keeps one bar current and offers its figures to mouse, keyboard and
 * screen reader. No geometry is stored: painting, tooltips and clicks each call Layout(), which
 * works from ChartBars, Period, the widget's rectangle and its font, so a resize or font change
 * needs no bookkeeping. Current changes in SetBars and SetCurrentBar, which then publish the new
 * figures and ask for a repaint. Current is -1 while there are no bars and a valid index
 * otherwise, and the painting code relies on that.
 */
#include "views/HistoryChart.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace nuvaro {

namespace {

// The uncompressed bar: the selection colour thinned towards the background, so that the
// compressed part inside it stands out in any theme.
QColor Blend(const QColor& Front, const QColor& Back, qreal FrontShare) {
    // Each channel is a weighted mean: at a FrontShare of 0.45, a front of 0 over a back of 255
    // gives 140.
    const auto Mix = [&](int A, int B) { return qRound(A * FrontShare + B * (1 - FrontShare)); };
    return QColor(Mix(Front.red(), Back.red()), Mix(Front.green(), Back.green()),
                  Mix(Front.blue(), Back.blue()));
}

void DrawText(QPainter& Painter, const TChartText& Text, Qt::Alignment Alignment) {
    if (!Text.Vertical) {
        Painter.drawText(Text.Rect, Alignment, Text.Text);
        return;
    }
    Painter.save();
    // With the origin at the centre of Rect, the turn leaves that centre in place. Upright swaps
    // width and height around it, so a Rect 12 wide and 40 high becomes a box 40 by 12, which
    // covers Rect again once rotated.
    Painter.translate(Text.Rect.center());
    Painter.rotate(-90);
    const QRectF Upright(-Text.Rect.height() / 2, -Text.Rect.width() / 2, Text.Rect.height(),
                         Text.Rect.width());
    // Left in the turned frame is the bottom on screen, so the text starts at the lower end of
    // Rect; Alignment applies to horizontal texts alone.
    Painter.drawText(Upright, Qt::AlignLeft | Qt::AlignVCenter, Text.Text);
    Painter.restore();
}

}  // namespace

THistoryChart::THistoryChart(QWidget* Parent) : QWidget(Parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Traffic chart"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void THistoryChart::SetBars(std::vector<THistoryDay> Bars, EChartPeriod NewPeriod) {
    // New figures for the same bars keep the bar the user is reading.
    if (NewPeriod != Period || Bars.size() != ChartBars.size() || Current < 0) {
        // The old Period and ChartBars are compared above, so they must be replaced after this. 30
        // bars make 29 current; an empty vector gives -1, meaning no bar.
        Current = static_cast<int>(Bars.size()) - 1;
    }
    ChartBars = std::move(Bars);
    Period = NewPeriod;
    ShowCurrentFigures();
    update();
}

void THistoryChart::SetCurrentBar(int Index) {
    // Without bars the upper bound below would be -1, less than the lower one, which std::clamp
    // does not allow.
    if (ChartBars.empty()) return;
    Index = std::clamp(Index, 0, static_cast<int>(ChartBars.size()) - 1);
    if (Index == Current) return;
    Current = Index;
    ShowCurrentFigures();
    update();
}

QString THistoryChart::BarFigures(int Index) const {
    // Covers a Current of -1 too: the description then becomes empty.
    if (Index < 0 || Index >= static_cast<int>(ChartBars.size())) return {};
    const THistoryDay& Bar = ChartBars[static_cast<size_t>(Index)];
    const uint64_t Compressed = CompressedOf(Bar);
    // All nine texts go in with a single arg call, so a percent sign inside one of them cannot be
    // taken for a place marker.
    return tr("%1\nUncompressed: %2 (%3)\nCompressed: %4 (%5; in %6, out %7)\nSaved: %8\n"
              "Economy: %9")
        .arg(TChartTexts::FullDate(Bar.Date, Period), TSizeText::Size(Bar.Uncompressed),
             TSizeText::ExactBytes(Bar.Uncompressed), TSizeText::Size(Compressed),
             TSizeText::ExactBytes(Compressed), TSizeText::Size(Bar.CompressedIn),
             TSizeText::Size(Bar.CompressedOut),
             TSizeText::SignedSize(Bar.Uncompressed, Compressed),
             TSizeText::Economy(EconomyPercent(Compressed, Bar.Uncompressed)));
}

TChartLayout THistoryChart::Layout() const {
    return LayOutChart(ChartBars, Period, QRectF(rect()), QFontMetricsF(font()));
}

QColor THistoryChart::UncompressedColor() const {
    return Blend(palette().color(QPalette::Highlight), palette().color(QPalette::Base), 0.45);
}

QColor THistoryChart::CompressedColor() const {
    return palette().color(QPalette::Highlight);
}

QSize THistoryChart::sizeHint() const {
    return QSize(640, 320);
}

QSize THistoryChart::minimumSizeHint() const {
    return QSize(320, 200);
}

bool THistoryChart::event(QEvent* Event) {
    if (Event->type() != QEvent::ToolTip) return QWidget::event(Event);
    // A ToolTip event is a QHelpEvent, which makes the cast valid; its pos() is in widget
    // coordinates, as the layout is.
    const auto* Help = static_cast<QHelpEvent*>(Event);
    const TChartLayout Laid = Layout();
    const int Index = Laid.BarAt(Help->pos());
    if (Index < 0) {
        QToolTip::hideText();
    } else {
        // Given the bar's column as its rectangle, Qt hides the tooltip once the cursor leaves
        // that column.
        QToolTip::showText(Help->globalPos(), BarFigures(Index), this,
                           Laid.Bars[static_cast<size_t>(Index)].Slot.toAlignedRect());
    }
    return true;
}

void THistoryChart::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    const QPalette& Colors = palette();
    Painter.fillRect(rect(), Colors.color(QPalette::Base));
    const TChartLayout Laid = Layout();

    // A pen of width 0 is cosmetic: it stays one pixel wide at any scale.
    Painter.setPen(QPen(Colors.color(QPalette::Mid), 0));
    for (const qreal Y : Laid.GridLines) {
        Painter.drawLine(QPointF(Laid.Plot.left(), Y), QPointF(Laid.Plot.right(), Y));
    }
    for (const TChartBar& Bar : Laid.Bars) {
        Painter.fillRect(Bar.Uncompressed, UncompressedColor());
        // Painted second, because it lies inside the uncompressed bar and would be hidden by it.
        Painter.fillRect(Bar.Compressed, CompressedColor());
    }
    if (hasFocus() && Current >= 0) {
        Painter.setPen(QPen(Colors.color(QPalette::Text), 0, Qt::DotLine));
        // A one pixel outline reaches a pixel past the rectangle's right and bottom edges, hence
        // the -1 on both.
        Painter.drawRect(Laid.Bars[static_cast<size_t>(Current)].Slot.adjusted(0, 0, -1, -1));
    }

    Painter.fillRect(Laid.LegendSwatches[0], UncompressedColor());
    Painter.fillRect(Laid.LegendSwatches[1], CompressedColor());
    // Until here the pen is still the grid's or the dotted focus one.
    Painter.setPen(Colors.color(QPalette::Text));
    for (const TChartText& Text : Laid.Legend) DrawText(Painter, Text, Qt::AlignLeft);
    for (const TChartText& Text : Laid.YLabels) {
        DrawText(Painter, Text, Qt::AlignRight | Qt::AlignVCenter);
    }
    for (const TChartText& Text : Laid.XLabels) DrawText(Painter, Text, Qt::AlignCenter);
    // A second pass over the bars, so that no bar's fill is painted over a text.
    for (const TChartBar& Bar : Laid.Bars) {
        DrawText(Painter, Bar.Economy, Qt::AlignHCenter | Qt::AlignBottom);
    }
}

void THistoryChart::keyPressEvent(QKeyEvent* Event) {
    switch (Event->key()) {
        case Qt::Key_Left:
            // May go out of range, here to -1 from the first bar; SetCurrentBar clamps it back to
            // 0 and, finding no change, does nothing.
            SetCurrentBar(Current - 1);
            break;
        case Qt::Key_Right:
            SetCurrentBar(Current + 1);
            break;
        case Qt::Key_Home:
            SetCurrentBar(0);
            break;
        case Qt::Key_End:
            SetCurrentBar(static_cast<int>(ChartBars.size()) - 1);
            break;
        default:
            // The base class leaves the key unaccepted, so the parent can still handle it.
            QWidget::keyPressEvent(Event);
            break;
    }
}

void THistoryChart::mousePressEvent(QMouseEvent* Event) {
    const int Index = Layout().BarAt(Event->position());
    if (Index >= 0) SetCurrentBar(Index);
    QWidget::mousePressEvent(Event);
}

void THistoryChart::focusInEvent(QFocusEvent* Event) {
    QWidget::focusInEvent(Event);
    // The dotted frame around the current bar depends on focus, so both focus handlers repaint.
    update();
}

void THistoryChart::focusOutEvent(QFocusEvent* Event) {
    QWidget::focusOutEvent(Event);
    update();
}

// Keyboard users read a bar as mouse users do: the tooltip over it, and the description that
// screen readers announce.
void THistoryChart::ShowCurrentFigures() {
    // Callers must have stored the new bars and Current already, as the figures and the layout are
    // read from them.
    const QString Figures = BarFigures(Current);
    setAccessibleDescription(Figures);
    QAccessibleEvent Changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&Changed);
    // New data arriving while the user works elsewhere updates the description but pops up no
    // tooltip.
    if (!hasFocus() || Current < 0) return;
    const QRectF Slot = Layout().Bars[static_cast<size_t>(Current)].Slot;
    QToolTip::showText(mapToGlobal(Slot.center().toPoint()), Figures, this, Slot.toAlignedRect());
}

}  // namespace nuvaro
