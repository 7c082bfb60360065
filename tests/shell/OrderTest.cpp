// The shell keeps its order without blocking: one command at a time, each to its end, in the
// order asked for; ShutDown does not wait its turn.
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "control/ControlServer.h"
#include "tests/shell/FormFixture.h"

namespace nuvaro::test {
namespace {

class OrderTest : public FormTest {
protected:
    void StartHeld() {
        StartWith(std::string(kServer) + Remote("main", kEu) +
                  Local("main", "127.0.0.1:3128", "service_int = 0"));
        Sleeper.Hold = true;
    }

    // Lets every held wait end, one after the other, until none is held any more.
    void ReleaseAll() {
        while (Sleeper.Release()) {
        }
    }

    std::function<void()> Note(const std::string& Text) {
        return [this, Text] { Events.push_back(Text); };
    }

    // Start-up's events and the test's, in order: with fakes that do not hold, a click made
    // during start-up may run to its end before start-up returns.
    TEvents AllEvents() const {
        TEvents All = StartupEvents;
        All.insert(All.end(), Events.begin(), Events.end());
        return All;
    }
};

TEST_F(OrderTest, ClicksQueuedBehindAWaitingHandlerRunInOrderEachToItsEnd) {
    StartHeld();
    EXPECT_TRUE(Form().Click("RestartNuvaro1", Note("done restart")).isEmpty());
    EXPECT_TRUE(Form().Click("Balance0001", Note("done balance")).isEmpty());
    EXPECT_TRUE(Form().Click("N5", Note("done separator")).isEmpty());
    // The restart waits its second; nothing of the later clicks has begun.
    EXPECT_EQ(Events, (TEvents{"stop", "sleep 1000"}));

    ReleaseAll();

    const std::string Get = "get 127.0.0.1:3128 http://balance.nuvaro.example/bal.php?login=user";
    ASSERT_EQ(Events.size(), 10u);
    const TEvents Expected = {
        "stop",         "sleep 1000", "start", "sleep 500",    Get,
        "done restart", "sleep 500",  Get,     "done balance", "done separator"};
    for (size_t I = 0; I < Expected.size(); ++I)
        EXPECT_EQ(Events[I].substr(0, Expected[I].size()), Expected[I]) << I;
}

TEST_F(OrderTest, ATickThatFallsDueDuringAHandlerRunsAfterItAndOnlyOnceWaits) {
    Dir.Write("client.log", "");
    StartHeld();
    Form().Click("RestartNuvaro1");
    Dir.Write("client.log", TodayLine("2048:1024:3000:1500"));

    // Several ticks fall due while the restart waits.
    Form().Timer1().start(0);
    for (int I = 0; I < 5; ++I) QCoreApplication::processEvents();
    Form().Timer1().stop();
    EXPECT_EQ(Caption("CompressedIn1"), "Compressed In: 0");

    ReleaseAll();
    EXPECT_EQ(Caption("CompressedIn1"), "Compressed In: 2048");
    // One tick ran: a second would have read the line again and doubled the sum.
    Dir.Write("client.log", TodayLine("2048:1024:3000:1500") + TodayLine("1:1:1:1"));
    Form().Timer1Timer();
    EXPECT_EQ(Caption("CompressedIn1"), "Compressed In: 2049");
}

TEST_F(OrderTest, StartUpRunsBeforeAnyClickAndNoClickComesBetweenItsSteps) {
    Sleeper.Hold = true;
    StartWith(std::string(kServer) + Remote("main", kEu) +
              Local("main", "127.0.0.1:3128", "service_int = 0"));
    Form().Click("RestartNuvaro1", Note("done restart"));
    EXPECT_EQ(StartupEvents, (TEvents{"start", "sleep 500"}));
    EXPECT_TRUE(Events.empty());

    ReleaseAll();
    // The balance query of start-up, its 500 ms, and only then the restart.
    ASSERT_GE(Events.size(), 3u);
    EXPECT_EQ(Events[0].rfind("get ", 0), 0u);
    EXPECT_EQ(Events[1], "sleep 500");
    EXPECT_EQ(Events[2], "stop");
    EXPECT_EQ(Events.back(), "done restart");
}

TEST_F(OrderTest, ShutDownDuringAWaitEndsAtOnceAndNothingRunsOrIsSavedAfterIt) {
    StartHeld();
    QSignalSpy Finished(&Form(), &TShellForm::Finished);
    Form().Click("USAserver1", Note("done usa"));
    Form().Click("N4MBit1", Note("done speed"));
    const std::string Saved = Read("nuvaro.conf");
    ASSERT_NE(Saved.find("192.0.2.5"), std::string::npos);
    ASSERT_EQ(Events, (TEvents{"stop", "sleep 1000"}));

    EXPECT_TRUE(Form().Click("ShutDown1", Note("done shutdown")).isEmpty());

    EXPECT_EQ(Finished.count(), 1);
    EXPECT_EQ(Sleeper.HeldCount(), 0u);
    EXPECT_FALSE(Daemon.Running());
    EXPECT_TRUE(Form().Closing());
    // The switch ended at its wait: no daemon started, no mark moved; the speed click never ran.
    EXPECT_EQ(Events, (TEvents{"stop", "sleep 1000", "done usa", "stop", "done shutdown"}));
    EXPECT_FALSE(Checked("USAserver1"));
    EXPECT_EQ(Read("nuvaro.conf"), Saved);
    EXPECT_FALSE(Form().TrayIcon().isVisible());
    EXPECT_FALSE(Form().Click("Balance0001").isEmpty());
}

TEST_F(OrderTest, ShutDownDuringATransferThatNeverAnswersEndsIt) {
    StartHeld();
    Sleeper.Hold = false;
    Http.Hold = true;
    Form().Click("Balance0001", Note("done balance"));
    ASSERT_EQ(Http.HeldCount(), 1u);

    Form().ShutDown1Click();

    EXPECT_EQ(Http.HeldCount(), 0u);
    EXPECT_FALSE(Daemon.Running());
    // The handler ended inside its transfer: its caption stays, the icon shows idle.
    EXPECT_EQ(Caption("Balance0001"), "Balance: 0.0000");
    EXPECT_EQ(Form().TrayPicture(), ETrayPicture::IdleIcon);
    EXPECT_EQ(Events.back(), "stop");
    EXPECT_TRUE(Saw("done balance"));
}

// A command that opens a box has not ended while the box is open: a click made meanwhile waits
// until the command has ended, in the first-run dialog as in a message box.
struct TDialogCase {
    const char* Name;
    bool Accept;
};

void PrintTo(const TDialogCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class ClickDuringTheDialog : public OrderTest, public ::testing::WithParamInterface<TDialogCase> {};

TEST_P(ClickDuringTheDialog, WaitsForStartUpAndNeedsAConfiguration) {
    const TDialogCase& Case = GetParam();
    WhenDialogOpens([&](TOKRightDlg& Dialog) {
        EXPECT_TRUE(Form().Click("N64K1", Note("done click")).isEmpty());
        // The click has not begun: no file, no daemon.
        EXPECT_FALSE(std::filesystem::exists(Dir.File("nuvaro.conf")));
        EXPECT_FALSE(Saw("start"));
        EXPECT_FALSE(Saw("done click"));
        if (Case.Accept)
            Dialog.accept();
        else
            Dialog.reject();
    });
    StartWith("");
    const TEvents All = AllEvents();

    ASSERT_FALSE(All.empty());
    EXPECT_EQ(All.back(), "done click");
    if (!Case.Accept) {
        // Start-up ended without a configuration: the click did nothing.
        EXPECT_EQ(All, (TEvents{"message Отсутствует конфиг - не буду работать :)", "done click"}));
        EXPECT_FALSE(std::filesystem::exists(Dir.File("nuvaro.conf")));
        EXPECT_FALSE(Daemon.Runs);
        return;
    }
    // Start-up started the daemon with the dialog's configuration; then the click restarted it
    // with the new speed.
    const auto Start = std::find(All.begin(), All.end(), "start");
    const auto Stop = std::find(All.begin(), All.end(), "stop");
    ASSERT_NE(Start, All.end());
    EXPECT_LT(Start, Stop);
    EXPECT_TRUE(Daemon.Runs);
    EXPECT_TRUE(Checked("N64K1"));
    EXPECT_NE(Read("nuvaro.conf").find("speed_in = 4000:7000"), std::string::npos)
        << Read("nuvaro.conf");
}

INSTANTIATE_TEST_SUITE_P(Endings, ClickDuringTheDialog,
                         ::testing::Values(TDialogCase{"Cancelled", false},
                                           TDialogCase{"Confirmed", true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(OrderTest, AClickDuringStartUpsSaveBoxSwitchesAfterStartUpHasEnded) {
    // Without a login the writer's message opens a box in the middle of start-up's save.
    bool Clicked = false;
    Messages.OnShow = [&] {
        if (!std::exchange(Clicked, true)) Form().Click("USAserver1", Note("done usa"));
    };
    StartWith(std::string(kServer) +
              "[remote]\nname = main\nserver = 192.0.2.1:2002\nspeed_in = 16000:25000\n" +
              Local("main", "127.0.0.1:3128", "service_int = 0"));
    const TEvents All = AllEvents();

    // Start-up ran to its end with EU, then the switch saved USA and restarted the daemon.
    ASSERT_FALSE(All.empty());
    EXPECT_EQ(All[0].rfind("message ", 0), 0u);
    EXPECT_EQ(All.back(), "done usa");
    const auto Start = std::find(All.begin(), All.end(), "start");
    const auto Stop = std::find(All.begin(), All.end(), "stop");
    EXPECT_LT(Start, Stop);
    EXPECT_EQ(std::count(All.begin(), All.end(), "stop"), 1);
    EXPECT_EQ(CheckedOf({"EuropeServer1", "USAserver1"}), std::vector<std::string>{"USAserver1"});
    const std::string Saved = Read("nuvaro.conf");
    EXPECT_NE(Saved.find("192.0.2.5"), std::string::npos) << Saved;
    EXPECT_EQ(Saved.find("192.0.2.1"), std::string::npos) << Saved;
}

// Each click's handler opens a box, and each box gets the next click: the boxes open one after
// the other, never one inside another, and the clicks end in the order they were made.
TEST_F(OrderTest, ClicksMadeInBoxesRunOneAfterTheOtherNotInsideThem) {
    constexpr int kClicks = 200;
    Daemon.CanStart = false;
    StartWith(std::string(kServer) + Remote("main", kEu) +
              Local("main", "127.0.0.1:3128", "service_int = 0"));
    int Made = 0;
    int Open = 0;
    int MostOpen = 0;
    std::vector<int> Ended;
    Messages.OnShow = [&] {
        MostOpen = std::max(MostOpen, ++Open);
        if (Made < kClicks) {
            const int Number = Made++;
            Form().Click("RestartNuvaro1", [&Ended, Number] { Ended.push_back(Number); });
        }
        --Open;
    };
    Form().Click("RestartNuvaro1");
    // Handlers that end at once run in batches, with the event loop turning in between.
    for (int Turns = 0; Ended.size() < kClicks && Turns < 10000; ++Turns)
        QCoreApplication::processEvents();

    EXPECT_EQ(MostOpen, 1);
    ASSERT_EQ(Ended.size(), static_cast<size_t>(kClicks));
    EXPECT_TRUE(std::is_sorted(Ended.begin(), Ended.end()));
    EXPECT_EQ(std::count(Events.begin(), Events.end(), "start failed"), kClicks + 1);
}

// Clicks pile up while a command waits (a box is open, a transfer hangs): beyond the cap one is
// refused at once, and those that do nothing drain in batches with the event loop turning
// between them, so that --status, the tray and ShutDown are answered meanwhile.
TEST_F(OrderTest, WaitingClicksAreCappedAndDrainWithTheLoopTurning) {
    constexpr size_t kOver = 100;
    StartHeld();
    ASSERT_TRUE(Form().Click("RestartNuvaro1").isEmpty());
    size_t Accepted = 0;
    size_t Refused = 0;
    size_t Ended = 0;
    for (size_t I = 0; I < TCommandQueue::kMaxWaiting + kOver; ++I) {
        const QString Error = Form().Click("N5", [&Ended] { ++Ended; });
        if (Error.isEmpty()) ++Accepted;
        if (Error == QString::fromUtf8(kTooManyClicksText)) ++Refused;
    }
    EXPECT_EQ(Accepted, TCommandQueue::kMaxWaiting);
    EXPECT_EQ(Refused, kOver);

    ReleaseAll();
    EXPECT_LT(Ended, Accepted);
    int Turns = 0;
    while (Ended < Accepted && Turns < 100000) {
        QCoreApplication::processEvents();
        ++Turns;
    }
    EXPECT_EQ(Ended, Accepted);
    EXPECT_GT(Turns, 1);
    // Room again once they have run.
    EXPECT_TRUE(Form().Click("N5").isEmpty());
}

// Nothing that works on the configuration runs before one is loaded: a click after a file that
// did not read leaves the file, the daemon and the network alone.
class ClickWithoutConfiguration : public OrderTest,
                                  public ::testing::WithParamInterface<const char*> {};

TEST_P(ClickWithoutConfiguration, DoesNothing) {
    // The remote is read before the section that fails.
    const std::string Broken = Remote("main", kEu) + "[server]\nport = x\n";
    StartWith(Broken);
    ASSERT_EQ(StartupEvents, (TEvents{"error 'x' is not a valid integer value"}));

    EXPECT_TRUE(Form().Click(GetParam(), Note("done")).isEmpty());
    EXPECT_EQ(Events, (TEvents{"done"}));
    EXPECT_EQ(Read("nuvaro.conf"), Broken);
    EXPECT_FALSE(Daemon.Runs);
}

INSTANTIATE_TEST_SUITE_P(Handlers, ClickWithoutConfiguration,
                         ::testing::Values("USAserver1", "N64K1", "N1MBit2", "RestartNuvaro1",
                                           "Balance0001"));

}  // namespace
}  // namespace nuvaro::test
