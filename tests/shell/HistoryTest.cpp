#include <QTest>
#include <filesystem>

#include "history/HistoryStore.h"
#include "tests/shell/FormFixture.h"

namespace nuvaro::test {
namespace {

using HistoryTest = FormTest;

const std::string kConfig = std::string(kServer) + Remote("main", kEu);
// 12.3 MB uncompressed today, 41.5 % saved.
const std::string kTraffic = TodayLine("4000000:3545077:6000000:6897485");
const char* kToolTip = "Nuvaro shell 0.6alfa\nToday: 12.3 MB, economy 41.5 %";

TEST_F(HistoryTest, TheToolTipShowsTodayAndTheHistoryOutlivesTheLog) {
    Dir.Write("client.log", kTraffic);
    StartWith(kConfig);
    // The log is read on the history's own thread; what it found comes through the event loop.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Form().TrayIcon().toolTip() == kToolTip; }, 10000))
        << Form().TrayIcon().toolTip().toStdString();

    // The form ends, the log goes: the next form shows the kept day from its start.
    Shell.reset();
    std::filesystem::remove(Dir.File("client.log"));
    EXPECT_EQ(Form().TrayIcon().toolTip().toStdString(), kToolTip);
    StartWith(kConfig);
    QTest::qWait(50);
    EXPECT_EQ(Form().TrayIcon().toolTip().toStdString(), kToolTip);
    EXPECT_EQ(Form().History().Days().size(), 1u);
}

TEST_F(HistoryTest, AnUnreadableHistoryIsSetAsideAndToldOnce) {
    Dir.Write(kHistoryFileName, "not a history\n");
    StartWith(kConfig);
    ASSERT_FALSE(StartupEvents.empty());
    EXPECT_TRUE(StartupEvents.front().starts_with("message ")) << StartupEvents.front();
    EXPECT_NE(StartupEvents.front().find("set aside"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Dir.File(kHistoryFileName)));

    Shell.reset();
    Events.clear();
    StartWith(kConfig);
    for (const std::string& Event : StartupEvents)
        EXPECT_FALSE(Event.starts_with("message ")) << Event;
}

}  // namespace
}  // namespace nuvaro::test
