#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QRadioButton>
#include <QTest>

#include "tests/views/HistoryFixture.h"

namespace nuvaro {
namespace {

// The window as a user sees it, days and months, with a limit set, into the build tree
// (history-days.png, history-months.png with the keyboard on a bar) for a look by eye.
TEST(HistoryScreenshot, SavesDaysAndMonths) {
    test::TFixtureWindow Fixture;
    // A tenth of a GB, as the limit's box shows it.
    Fixture.Window.SetLimit({1024 * test::MiB / 10, 1});
    const QImage Days = Fixture.Window.grab().toImage();
    EXPECT_EQ(Days.size(), QSize(820, 560));
    EXPECT_TRUE(Days.save(QStringLiteral(NUVARO_VIEWS_SHOT_DIR "/history-days.png")));

    Fixture.Window.SetPeriod(EChartPeriod::Months);
    Fixture.Chart().setFocus();
    QTest::keyClick(&Fixture.Chart(), Qt::Key_Left);
    EXPECT_TRUE(Fixture.Child<QRadioButton>("MonthsButton")->isChecked());
    EXPECT_TRUE(Fixture.Window.grab().toImage().save(
        QStringLiteral(NUVARO_VIEWS_SHOT_DIR "/history-months.png")));
}

}  // namespace
}  // namespace nuvaro
