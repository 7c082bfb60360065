#include <QDate>
#include <QTest>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "history/HistoryStore.h"
#include "tests/shell/FormFixture.h"
#include "views/HistoryWindow.h"

namespace nuvaro::test {
namespace {

using HistoryTest = FormTest;

const std::string kConfig = std::string(kServer) + Remote("main", kEu);
// 12.3 MB uncompressed today, 41.5 % saved.
const std::string kTraffic = TodayLine("4000000:3545077:6000000:6897485");
const char* kToolTip = "Nuvaro shell 0.6alfa\nToday: 12.3 MB, economy 41.5 %";
// Once a configuration is loaded, the link's rate (nothing written since the shell began to
// follow the log) and the current server with its last measure: none yet.
const std::string kToolTipOnEu = std::string(kToolTip) +
                                 "\nLink 0.0 KB/s, applications 0.0 KB/s"
                                 "\nServer: EU server, not tested";

std::string ToolTip(TShellForm& Form) {
    return Form.TrayIcon().toolTip().toStdString();
}

TEST_F(HistoryTest, TheToolTipShowsTodayAndTheHistoryOutlivesTheLog) {
    Dir.Write("client.log", kTraffic);
    StartWith(kConfig);
    // The log is read on the history's own thread; what it found comes through the event loop.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return Form().TrayIcon().toolTip().toStdString() == kToolTipOnEu; }, 10000))
        << Form().TrayIcon().toolTip().toStdString();

    // The form ends, the log goes: the next form shows the kept day from its start.
    Shell.reset();
    std::filesystem::remove(Dir.File("client.log"));
    EXPECT_EQ(Form().TrayIcon().toolTip().toStdString(), kToolTip);
    StartWith(kConfig);
    EXPECT_TRUE(QTest::qWaitFor([this] { return ToolTip(Form()) == kToolTipOnEu; }, 10000))
        << ToolTip(Form());
    EXPECT_EQ(Form().History().Days().size(), 1u);
}

// An accounting line stamped with the local time of now.
std::string LineOfNow(const std::string& Fields) {
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    localtime_r(&Now, &Local);
    char Stamp[32];
    std::strftime(Stamp, sizeof Stamp, "[%d/%m/%y %H:%M:%S]", &Local);
    return std::string(Stamp) + " ACCT: a:b:" + Fields + "\n";
}

// With a monthly limit, the tooltip tells what is left for today below today's traffic; a limit
// changed in the window shows at once. The link's rate follows what the daemon appends.
TEST_F(HistoryTest, TheToolTipShowsWhatIsLeftForTodayAndTheLinksRate) {
    // So much that exactly 1 MB a day is left for the days from today to the month's end.
    const QDate Today = QDate::currentDate();
    const uint64_t DaysLeft = static_cast<uint64_t>(Today.daysInMonth() - Today.day() + 1);
    ProgramSettings.SetMonthlyLimit({7545077 + DaysLeft * 1024 * 1024, 1});
    ShellSettings.StatsIntervalMs = 100;
    Dir.Write("client.log", kTraffic);
    StartWith(kConfig);
    const std::string Expected = std::string(kToolTip) +
                                 "\nLeft today: 1.0 MB"
                                 "\nLink 0.0 KB/s, applications 0.0 KB/s"
                                 "\nServer: EU server, not tested";
    EXPECT_TRUE(QTest::qWaitFor([&] { return ToolTip(Form()) == Expected; }, 10000))
        << ToolTip(Form());

    // 12.4 KB a second compressed and 31.0 KB uncompressed over the minute.
    std::ofstream(Dir.File("client.log"), std::ios::app)
        << LineOfNow("500000:261856:1000000:904640");
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            return ToolTip(Form()).find("\nLink 12.4 KB/s, applications 31.0 KB/s\n") !=
                   std::string::npos;
        },
        10000))
        << ToolTip(Form());

    Form().Click("TrafficHistory1");
    ASSERT_NE(Form().HistoryWindow1(), nullptr);
    emit Form().HistoryWindow1()->LimitChanged({1000, 1});
    EXPECT_NE(ToolTip(Form()).find("\nLeft today: 0 B\n"), std::string::npos) << ToolTip(Form());
    emit Form().HistoryWindow1()->LimitChanged({0, 1});
    EXPECT_EQ(ToolTip(Form()).find("Left today"), std::string::npos) << ToolTip(Form());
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

// The box quotes the corrupt file whole: what follows a NUL is shown, the control characters are
// not.
TEST_F(HistoryTest, TheSetAsideMessageShowsWhatFollowsANul) {
    Dir.Write(kHistoryFileName, std::string("nuvaro-history\t1\nlog\t0\t0000000000000000\t0\n"
                                            "settled\t2026-03-15\t12\0\x1b[2J34\t2\t3\t4\n",
                                            77));
    StartWith(kConfig);
    ASSERT_FALSE(StartupEvents.empty());
    const std::string& Shown = StartupEvents.front();
    EXPECT_NE(Shown.find("line 3: '12[2J34' is no number. It was set aside as"), std::string::npos)
        << Shown;
    EXPECT_EQ(Shown.find('\x1b'), std::string::npos) << Shown;
}

// The window opens from the Statistics submenu, shows the kept days, is listed by --status while
// open, and a second click raises the same window.
TEST_F(HistoryTest, TheWindowOpensFromTheMenuAndShowsTheKeptDays) {
    Dir.Write("client.log", kTraffic);
    StartWith(kConfig);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Form().History().Days().empty(); }, 10000));
    EXPECT_EQ(Form().HistoryWindow1(), nullptr);

    bool Ended = false;
    EXPECT_TRUE(Form().Click("TrafficHistory1", [&Ended] { Ended = true; }).isEmpty());
    ASSERT_TRUE(Ended);
    THistoryWindow* Window = Form().HistoryWindow1();
    ASSERT_NE(Window, nullptr);
    EXPECT_NE(Form().StatusLines().indexOf("\ndialog\tTraffic history\n"), -1)
        << Form().StatusLines().toStdString();
    const std::vector<THistoryDay> Shown = Window->ShownDays();
    ASSERT_FALSE(Shown.empty());
    EXPECT_EQ(Shown.back(), Form().History().Day(LocalToday()));
    EXPECT_EQ(Shown.back().Uncompressed, 12897485u);

    Window->hide();
    EXPECT_EQ(Form().StatusLines().indexOf("dialog\t"), -1);
    Form().Click("TrafficHistory1");
    EXPECT_EQ(Form().HistoryWindow1(), Window);
}

std::vector<std::string> LimitNotices(const TEvents& Events) {
    std::vector<std::string> Found;
    for (const std::string& Event : Events)
        if (Event.starts_with("notify Nuvaro: ")) Found.push_back(Event.substr(0, Event.find('|')));
    return Found;
}

// Today's compressed volume is 7,545,077 bytes: past 80 % of a 9,000,000-byte limit. Each notice
// is told once in its billing month, across restarts too; a limit changed in the window is
// checked at once and starts afresh.
TEST_F(HistoryTest, TheMonthlyLimitsNoticesAreToldOnceEach) {
    const std::string Told80 = "notify Nuvaro: 80 % of this month's traffic limit used";
    const std::string Told100 = "notify Nuvaro: this month's traffic limit is used up";
    ProgramSettings.SetMonthlyLimit({9000000, 1});
    Dir.Write("client.log", kTraffic);
    StartWith(kConfig);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !LimitNotices(Events).empty(); }, 10000));
    EXPECT_EQ(LimitNotices(Events), std::vector<std::string>{Told80});
    EXPECT_EQ(ProgramSettings.LimitNotices().Told, ELimitNotice::Percent80);

    // A line more, so that a pass of the restarted shell is seen to have been made.
    Shell.reset();
    Events.clear();
    Dir.Write("client.log", kTraffic + TodayLine("1:1:1:1"));
    StartWith(kConfig);
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return Form().History().Day(LocalToday()).Lines == 2; }, 10000));
    EXPECT_TRUE(LimitNotices(Events).empty());

    Form().Click("TrafficHistory1");
    ASSERT_NE(Form().HistoryWindow1(), nullptr);
    emit Form().HistoryWindow1()->LimitChanged({7000000, 1});
    EXPECT_EQ(LimitNotices(Events), std::vector<std::string>{Told100});
    EXPECT_EQ(ProgramSettings.MonthlyLimit(), (TMonthlyLimit{7000000, 1}));
}

}  // namespace
}  // namespace nuvaro::test
