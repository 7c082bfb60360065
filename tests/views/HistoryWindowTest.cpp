/*
 * Drives the history window through its buttons, keys and setters and reads the results from its
 * labels, its chart and the exported file. Child widgets are found by object name, so renaming one
 * in the window breaks these tests. The fixture's five days feed most of the figures: three fall
 * into the thirty days, four into the twelve months. Limit changes are watched through the
 * window's signal, which separates what the user edits from what the program sets.
 */
#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include "history/HistoryCsv.h"
#include "support/TempDir.h"
#include "tests/views/HistoryFixture.h"
#include "views/SizeText.h"

namespace nuvaro {
namespace {

using test::MiB;
using test::TFixtureWindow;

TEST(HistoryWindow, SwitchesBetweenDaysAndMonthsAndTotalsWhatItShows) {
    TFixtureWindow Fixture;
    auto* Totals = Fixture.Child<QLabel>("TotalsLabel");
    EXPECT_EQ(Fixture.Window.windowTitle(), "Traffic history");
    EXPECT_EQ(Fixture.Chart().Bars().size(), 30U);
    EXPECT_EQ(Totals->text(),
              "Shown: 7 MB uncompressed, 3.5 MB compressed, 3.5 MB saved, economy 50.00 %");

    ASSERT_TRUE(Fixture.ActiveWindow);
    // Shortcuts reach only an active window, which is why the test stops above if activation
    // failed.
    QTest::keyClick(&Fixture.Window, Qt::Key_M, Qt::AltModifier);
    // A mnemonic clicks the button as the mouse would, a moment later.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Fixture.Child<QRadioButton>("MonthsButton")->isChecked(); }));
    const std::vector<THistoryDay>& Months = Fixture.Chart().Bars();
    ASSERT_EQ(Months.size(), 12U);
    // April 2023 holds just the fixture's day of the 15th, now dated to the first of the month.
    // The 50 MB of 31 March lie one day too early and must not appear in it.
    EXPECT_EQ(Months.front(), (THistoryDay{{2023, 4, 1}, 3 * MiB, 3 * MiB, 9 * MiB, 10}));
    EXPECT_EQ(Months.back().Uncompressed, 7 * MiB);
    EXPECT_EQ(Fixture.Chart().Layout().XLabels.back().Text, "Mar");
    // 9 MB of April and 7 MB of March make 16; compressed, 6 and 3.5 make 9.5. The 6.5 MB saved
    // are 40.625 % of 16, shown as 40.63.
    EXPECT_EQ(Totals->text(),
              "Shown: 16 MB uncompressed, 9.5 MB compressed, 6.5 MB saved, economy 40.63 %");
    // The export takes the days behind the months: 1 April 2023 to today.
    const std::vector<THistoryDay> Days = Fixture.Window.ShownDays();
    // From 1 April 2023 to 31 March 2024 are 366 days, with the leap day; the 19 days after 12
    // March are not yet there, which leaves 347.
    ASSERT_EQ(Days.size(), 347U);
    EXPECT_EQ(Days.front().Date, (TDate{2023, 4, 1}));
    EXPECT_EQ(Days.back().Date, test::FixtureToday);

    QTest::keyClick(&Fixture.Window, Qt::Key_3, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Fixture.Chart().Bars().size() == 30U; }));
}

// Compressed sums that pass 2^64 together: the totals, the months' bars, the billing month, a
// bar's figures and its height all stay at the largest value instead of wrapping to nothing.
TEST(HistoryWindow, SumsPastSixtyFourBitsStayAtTheLargest) {
    // Two halves make exactly 2^64, one more than fits, so a plain sum would wrap to 0. On 12
    // March in and out overflow within one day; the uncompressed volumes overflow only when the
    // two days are added.
    constexpr uint64_t Half = uint64_t{1} << 63;
    TFixtureWindow Fixture;
    Fixture.Window.SetDays(
        {{{2024, 3, 11}, Half, 0, Half, 1}, {{2024, 3, 12}, Half, Half, Half, 1}},
        test::FixtureToday);
    Fixture.Window.SetLimit({4 * MiB, 1});
    const QString Largest = TSizeText::Size(UINT64_MAX);
    const QString Totals = Fixture.Child<QLabel>("TotalsLabel")->text();
    EXPECT_TRUE(Totals.contains(Largest + " uncompressed, " + Largest + " compressed"))
        << Totals.toStdString();
    const QString ThisMonth = Fixture.Child<QLabel>("ThisMonthLabel")->text();
    EXPECT_TRUE(ThisMonth.startsWith("This month: " + Largest + " of 4 MB"))
        << ThisMonth.toStdString();
    THistoryChart& Chart = Fixture.Chart();
    EXPECT_TRUE(Chart.BarFigures(29).contains("Compressed: " + Largest))
        << Chart.BarFigures(29).toStdString();
    const TChartLayout Laid = Chart.Layout();
    // The vertical axis points down, so a smaller top means a taller bar. The capped sum of 12
    // March must rise above its uncompressed 2^63 and above the 2^63 compressed of the day before;
    // a wrapped sum would have no height.
    EXPECT_LT(Laid.Bars[29].Compressed.top(), Laid.Bars[29].Uncompressed.top());
    EXPECT_LT(Laid.Bars[29].Compressed.top(), Laid.Bars[28].Compressed.top());

    Fixture.Child<QRadioButton>("MonthsButton")->click();
    ASSERT_EQ(Chart.Bars().size(), 12U);
    // Each field is added on its own: 2^63 twice is capped, 0 and 2^63 still fit, and the last
    // counter gives 1 + 1 = 2.
    EXPECT_EQ(Chart.Bars().back(), (THistoryDay{{2024, 3, 1}, UINT64_MAX, Half, UINT64_MAX, 2}));
}

TEST(HistoryWindow, EscapeCloses) {
    TFixtureWindow Fixture;
    ASSERT_TRUE(Fixture.ActiveWindow);
    Fixture.Chart().setFocus();
    // The key goes to the focused chart, not to the window, so this also covers that the chart
    // lets Escape through.
    QTest::keyClick(&Fixture.Chart(), Qt::Key_Escape);
    EXPECT_FALSE(Fixture.Window.isVisible());
}

TEST(HistoryWindow, ExportsTheShownDaysWhereTheUserChooses) {
    TFixtureWindow Fixture;
    const test::TTempDir Dir;
    QString Asked;
    QString Answer = QString::fromStdString(Dir.File("history.csv"));
    // The chooser replaces the file dialog, which would block the test. It reads Answer by
    // reference, so assigning a new path later redirects the next export.
    Fixture.Window.SetSaveFileChooser([&](QWidget*, const QString&, const QString& Suggested) {
        Asked = Suggested;
        return Answer;
    });
    auto* Result = Fixture.Child<QLabel>("ExportResult");

    QTest::mouseClick(Fixture.Child<QWidget>("ExportButton"), Qt::LeftButton);
    EXPECT_TRUE(Asked.endsWith("nuvaro-history-2024-03-12.csv")) << Asked.toStdString();
    QFile Written(Answer);
    // Opened without the text flag, so the comparison sees the bytes as written, line ends
    // included.
    ASSERT_TRUE(Written.open(QIODevice::ReadOnly));
    EXPECT_EQ(Written.readAll().toStdString(), HistoryCsv(Fixture.Window.ShownDays()));
    EXPECT_EQ(Fixture.Window.ShownDays().size(), 30U);
    EXPECT_TRUE(Result->text().startsWith("Saved 30 days to ")) << Result->text().toStdString();

    // Nothing creates the folder "missing", so the file cannot be opened for writing. The failure
    // has to show in the label and leave no file behind.
    Answer = QString::fromStdString(Dir.File("missing/history.csv"));
    Fixture.Window.ExportCsv();
    EXPECT_TRUE(Result->text().startsWith("Could not save ")) << Result->text().toStdString();
    EXPECT_FALSE(QFile::exists(Answer));
}

TEST(HistoryWindow, ShowsTheBillingMonthAgainstTheLimitAndTellsItsChanges) {
    TFixtureWindow Fixture;
    auto* ThisMonth = Fixture.Child<QLabel>("ThisMonthLabel");
    auto* Box = Fixture.Child<QGroupBox>("LimitBox");
    auto* LeftToday = Fixture.Child<QLabel>("LeftTodayLabel");
    QSignalSpy Changes(&Fixture.Window, &THistoryWindow::LimitChanged);
    EXPECT_EQ(ThisMonth->text(), "This month: 3.5 MB, no limit set");
    EXPECT_FALSE(Box->isChecked());
    EXPECT_FALSE(LeftToday->isVisible());

    // The billing month from 11 March holds 1 + 2 MB of compressed traffic; the 1 MB left is
    // for the 30 days from 12 March to 10 April.
    Fixture.Window.SetLimit({4 * MiB, 11});
    // Setting a limit from the program ticks the box and fills in the labels, but must not report
    // a change: the signal is for the user's edits. 1 MB over 30 days is 34.13 KB a day, cut to
    // 34.1.
    EXPECT_TRUE(Box->isChecked());
    EXPECT_EQ(ThisMonth->text(), "This month: 3 MB of 4 MB (75 %)");
    EXPECT_TRUE(LeftToday->isVisible());
    EXPECT_EQ(LeftToday->text(), "Left today: 34.1 KB");
    EXPECT_EQ(Changes.count(), 0);

    auto* StartDay = Fixture.Child<QSpinBox>("LimitStartDay");
    StartDay->setFocus();
    // One step down moves the start from the 11th to the 10th, so that day's 0.5 MB joins the
    // month: 3.5 of 4 MB is 87.5 %, shown as 87.
    QTest::keyClick(StartDay, Qt::Key_Down);
    ASSERT_EQ(Changes.count(), 1);
    EXPECT_EQ(Changes.back().front().value<TMonthlyLimit>(), (TMonthlyLimit{4 * MiB, 10}));
    EXPECT_EQ(ThisMonth->text(), "This month: 3.5 MB of 4 MB (87 %)");
    // 512 KB for the 29 days to 9 April: 17.66 KB a day, rounded down.
    EXPECT_EQ(LeftToday->text(), "Left today: 17.6 KB");

    // The next day's traffic passes the limit: nothing is left.
    std::vector<THistoryDay> Days = test::FixtureDays();
    // Brings the month to 4.5 MB against a limit of 4; the difference must stop at zero and not
    // wrap to a huge unsigned number.
    Days.push_back({{2024, 3, 13}, MiB, 0, MiB, 1});
    Fixture.Window.SetDays(Days, {2024, 3, 13});
    EXPECT_EQ(LeftToday->text(), "Left today: 0 B");

    Box->setChecked(false);
    // The count rises by just one, so the new days above reported no change. Unticking sends a
    // limit of zero bytes but keeps the start day, 10.
    ASSERT_EQ(Changes.count(), 2);
    EXPECT_EQ(Changes.back().front().value<TMonthlyLimit>(), (TMonthlyLimit{0, 10}));
    EXPECT_EQ(Fixture.Window.Limit(), (TMonthlyLimit{0, 10}));
    EXPECT_FALSE(LeftToday->isVisible());
}

}  // namespace
}  // namespace nuvaro
