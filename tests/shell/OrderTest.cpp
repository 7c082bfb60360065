// The shell keeps its order without blocking: one command at a time, each to its end, in the
// order asked for; ShutDown does not wait its turn.
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>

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

// A box opened by a handler lets other clicks run inside it, as its own event loop always did;
// the handler that opened it goes on only after them.
TEST_F(OrderTest, AClickDuringAMessageBoxRunsAndTheBoxOwnerWaitsForIt) {
    Daemon.CanStart = false;
    StartHeld();
    Events.clear();
    bool Clicked = false;
    Messages.OnShow = [&] {
        if (std::exchange(Clicked, true)) return;
        Form().Click("Balance0001", Note("done balance"));
        // The balance handler waits its 500 ms inside the box; the box is closed meanwhile.
        QTimer::singleShot(0, [this] { Sleeper.Release(); });
    };
    Form().Click("RestartNuvaro1", Note("done restart"));
    ReleaseAll();
    for (int I = 0; I < 10 && Events.back() != "done restart"; ++I)
        QCoreApplication::processEvents();

    ASSERT_GE(Events.size(), 5u);
    EXPECT_EQ(Events[0], "stop");
    EXPECT_EQ(Events[1], "sleep 1000");
    EXPECT_EQ(Events[2], "start failed");
    EXPECT_EQ(Events[3].rfind("message ", 0), 0u);
    EXPECT_EQ(Events.back(), "done restart");
    const auto Balance = std::find(Events.begin(), Events.end(), "done balance");
    EXPECT_NE(Balance, Events.end());
    EXPECT_LT(Balance, Events.end() - 1);
}

}  // namespace
}  // namespace nuvaro::test
