/*
 * Tests the traffic chart by what it paints, by the layout it reports and by how it answers keys
 * and the pointer. The drawing tests render the chart into an image and count pixels of known
 * colours, taking the places to look from the chart's own layout. Layout rectangles are in widget
 * coordinates, so they are multiplied by the scale when the image has more device pixels. The
 * expected numbers come from the shared fixture, whose last three days hold 1, 2 and 4 MB at half
 * the size compressed.
 */
#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QToolTip>

#include "tests/views/HistoryFixture.h"

namespace nuvaro {
namespace {

using test::TFixtureWindow;

struct TBarPixels {
    int Left = 0;
    int Uncompressed = 0;  // height in device pixels, at the bar's edge
    int Compressed = 0;    // height in device pixels, at the bar's centre
};

// Counts the colour from Top up to but not including Bottom. Only exact matches count, so blended
// pixels at a smoothed edge are left out, which is one reason the callers allow a few pixels of
// tolerance.
int CountInColumn(const QImage& Shot, int X, int Top, int Bottom, QRgb Colour) {
    int Count = 0;
    for (int Y = Top; Y < Bottom; ++Y) {
        if (Shot.pixel(X, Y) == Colour) ++Count;
    }
    return Count;
}

// The bars as drawn: runs of columns inside the plot that hold the uncompressed colour.
std::vector<TBarPixels> FindBars(const QImage& Shot, const QRectF& Plot, qreal Scale,
                                 QRgb Uncompressed, QRgb Compressed) {
    const int Top = qRound(Plot.top() * Scale);
    const int Bottom = qRound(Plot.bottom() * Scale);
    std::vector<TBarPixels> Bars;
    int RunStart = -1;
    // Goes one column past the image, where Inside is false, so that a bar touching the right edge
    // is still closed and recorded.
    for (int X = 0; X <= Shot.width(); ++X) {
        const bool Inside =
            X < Shot.width() && CountInColumn(Shot, X, Top, Bottom, Uncompressed) > 0;
        if (Inside && RunStart < 0) RunStart = X;
        if (!Inside && RunStart >= 0) {
            // X is the first column after the run: a run over columns 100 to 109 ends at X = 110
            // and has its centre at 105. The compressed colour is looked for there, the
            // uncompressed one at the run's first column, where the compressed bar does not cover
            // it.
            const int Centre = (RunStart + X) / 2;
            Bars.push_back({RunStart, CountInColumn(Shot, RunStart, Top, Bottom, Uncompressed),
                            CountInColumn(Shot, Centre, Top, Bottom, Compressed)});
            RunStart = -1;
        }
    }
    return Bars;
}

struct TLook {
    const char* What;
    qreal Scale;
    bool Dark;
};

// A dark desktop's palette: light text on dark ground.
QPalette DarkPalette() {
    QPalette Dark;
    Dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    Dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    Dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    Dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    Dark.setColor(QPalette::Mid, QColor(0x50, 0x50, 0x50));
    Dark.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    return Dark;
}

TEST(HistoryChart, BarsStandInTheRatioOfTheirVolumesInEveryLook) {
    for (const TLook Look : {TLook{"light, scale 1", 1.0, false}, TLook{"dark, scale 1", 1.0, true},
                             TLook{"light, scale 2", 2.0, false}}) {
        SCOPED_TRACE(Look.What);
        TFixtureWindow Fixture;
        if (Look.Dark) Fixture.Window.setPalette(DarkPalette());
        THistoryChart& Chart = Fixture.Chart();
        // The image has Scale times the widget's size in pixels and is told its ratio, so the
        // chart paints in its usual coordinates at a finer resolution. Without the ratio it would
        // fill only a quarter of the image at scale 2.
        QImage Shot(Chart.size() * Look.Scale, QImage::Format_RGB32);
        Shot.setDevicePixelRatio(Look.Scale);
        Chart.render(&Shot);

        const QRgb Ground = Chart.palette().color(QPalette::Base).rgb();
        // A pixel near the left edge shows the palette's base colour; in the dark look this also
        // proves that the window's palette reached the chart.
        EXPECT_EQ(Shot.pixel(2, Shot.height() / 2), Ground);
        const std::vector<TBarPixels> Bars =
            FindBars(Shot, Chart.Layout().Plot, Look.Scale, Chart.UncompressedColor().rgb(),
                     Chart.CompressedColor().rgb());
        // The thirty days run from 12 February to 12 March 2024. The fixture's two days of 2023
        // lie before them, and days without traffic draw no bar.
        ASSERT_EQ(Bars.size(), 3U);
        const int Unit = Bars[0].Uncompressed;
        // A floor for the smallest bar: with only a few pixels, the tolerances below would let
        // wrong ratios pass.
        ASSERT_GT(Unit, 10);
        EXPECT_NEAR(Bars[1].Uncompressed, 2 * Unit, 2);
        EXPECT_NEAR(Bars[2].Uncompressed, 4 * Unit, 3);
        // 4 MB is the axis' top: the highest bar fills the plot.
        EXPECT_NEAR(Bars[2].Uncompressed, Chart.Layout().Plot.height() * Look.Scale, 2);
        // Doubling the compressed height doubles its rounding error too, hence the wider
        // tolerance.
        for (const TBarPixels& Bar : Bars) EXPECT_NEAR(Bar.Compressed * 2, Bar.Uncompressed, 3);
        // The newest three of thirty columns: the bars stand at the right, a column apart.
        EXPECT_NEAR(Bars[2].Left - Bars[1].Left, Bars[1].Left - Bars[0].Left, 2);
        EXPECT_GT(Bars[0].Left, Shot.width() * 8 / 10);
    }
}

// Whether a text's place holds ink: pixels far from the ground.
int InkIn(const QImage& Shot, const QRectF& Area, QColor Ground) {
    int Ink = 0;
    // Rounds the area outwards to whole pixels, then clips it to the image, because pixel() must
    // not be asked for a point outside.
    const QRect Pixels = Area.toAlignedRect().intersected(Shot.rect());
    for (int Y = Pixels.top(); Y <= Pixels.bottom(); ++Y) {
        for (int X = Pixels.left(); X <= Pixels.right(); ++X) {
            // The limit is 80 of 255 grey levels. In the dark palette, text (238) on the ground
            // (30) counts as ink, while the Mid colour (80) is only 50 away and does not.
            if (std::abs(qGray(Shot.pixel(X, Y)) - qGray(Ground.rgb())) > 80) ++Ink;
        }
    }
    return Ink;
}

TEST(HistoryChart, AxesNameTheirUnitsAndDatesAndAreDrawn) {
    TFixtureWindow Fixture;
    const TChartLayout Laid = Fixture.Chart().Layout();
    QStringList YTexts;
    for (const TChartText& Label : Laid.YLabels) YTexts << Label.Text;
    EXPECT_EQ(YTexts, QStringList({"0 MB", "1 MB", "2 MB", "3 MB", "4 MB"}));
    ASSERT_FALSE(Laid.XLabels.empty());
    EXPECT_EQ(Laid.XLabels.back().Text, "12 Mar");
    EXPECT_GE(Laid.XLabels.size(), 4U);
    // Every bar with traffic names its economy; 50 % for each of the three.
    EXPECT_EQ(Laid.Bars.back().Economy.Text, "50 %");
    // The first bar is 12 February, a day without traffic, so there is no share to name.
    EXPECT_TRUE(Laid.Bars.front().Economy.Text.isEmpty());
    QStringList Legend;
    for (const TChartText& Label : Laid.Legend) Legend << Label.Text;
    EXPECT_EQ(Legend, QStringList({"Uncompressed", "Compressed (in + out)"}));

    std::vector<TChartText> Texts = Laid.YLabels;
    Texts.insert(Texts.end(), Laid.XLabels.begin(), Laid.XLabels.end());
    Texts.insert(Texts.end(), Laid.Legend.begin(), Laid.Legend.end());
    Texts.push_back(Laid.Bars.back().Economy);
    // The same texts and places serve both looks: a change of palette is expected to move nothing,
    // only to recolour.
    for (const bool Dark : {false, true}) {
        SCOPED_TRACE(Dark ? "dark" : "light");
        if (Dark) Fixture.Window.setPalette(DarkPalette());
        const QImage Shot = Fixture.Chart().grab().toImage();
        const QColor Ground = Fixture.Chart().palette().color(QPalette::Base);
        for (const TChartText& Text : Texts) {
            // Asks for more ink pixels than the text has characters, so "12 Mar" needs at least
            // seven; a stray dot does not pass for a drawn label.
            EXPECT_GT(InkIn(Shot, Text.Rect, Ground), Text.Text.size()) << Text.Text.toStdString();
        }
    }
    // Texts stay clear of one another along the dates.
    for (size_t Index = 1; Index < Laid.XLabels.size(); ++Index) {
        EXPECT_LE(Laid.XLabels[Index - 1].Rect.right(), Laid.XLabels[Index].Rect.left());
    }
}

TEST(HistoryChart, KeyboardAndPointerShowABarsFigures) {
    TFixtureWindow Fixture;
    THistoryChart& Chart = Fixture.Chart();
    Chart.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Chart.hasFocus(); }));
    // Bars are numbered from the oldest, so 29 is today, the one selected before a key is pressed.
    EXPECT_EQ(Chart.CurrentBar(), 29);

    QTest::keyClick(&Chart, Qt::Key_Left);
    EXPECT_EQ(Chart.CurrentBar(), 28);
    // The accessible description and the tooltip carry the same text, so a screen reader is told
    // what the eye sees.
    const QString Figures = Chart.accessibleDescription();
    EXPECT_TRUE(Figures.contains("Monday, 11 March 2024")) << Figures.toStdString();
    EXPECT_TRUE(Figures.contains("Uncompressed: 2 MB (2,097,152 bytes)")) << Figures.toStdString();
    EXPECT_TRUE(Figures.contains("Compressed: 1 MB (1,048,576 bytes; in 512 KB, out 512 KB)"))
        << Figures.toStdString();
    EXPECT_TRUE(Figures.contains("Saved: 1 MB")) << Figures.toStdString();
    EXPECT_TRUE(Figures.contains("Economy: 50.00 %")) << Figures.toStdString();
    EXPECT_EQ(QToolTip::text(), Figures);

    QTest::keyClick(&Chart, Qt::Key_Home);
    EXPECT_EQ(Chart.CurrentBar(), 0);
    EXPECT_TRUE(Chart.accessibleDescription().contains("Economy: –"));
    // At the first bar the left key stays put instead of wrapping round to the newest.
    QTest::keyClick(&Chart, Qt::Key_Left);
    EXPECT_EQ(Chart.CurrentBar(), 0);
    QTest::keyClick(&Chart, Qt::Key_End);
    EXPECT_EQ(Chart.CurrentBar(), 29);

    // The pointer over the oldest bar with traffic asks for its tooltip.
    const QPoint Over = Chart.Layout().Bars[27].Slot.center().toPoint();
    // Sends the tooltip event directly, which spares the test the wait for a hovering pointer. The
    // place is the middle of bar 27's slot, 10 March.
    QHelpEvent Help(QEvent::ToolTip, Over, Chart.mapToGlobal(Over));
    QApplication::sendEvent(&Chart, &Help);
    EXPECT_EQ(QToolTip::text(), Chart.BarFigures(27));
    EXPECT_TRUE(QToolTip::text().contains("Uncompressed: 1 MB (1,048,576 bytes)"));
}

}  // namespace
}  // namespace nuvaro
