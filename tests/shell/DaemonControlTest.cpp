#include <QAction>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <filesystem>

#include "tests/shell/FormFixture.h"

namespace nuvaro::test {
namespace {

using DaemonControlTest = FormTest;

// One server section, one remote and one listener. With this remote's address EuropeServer1 is the
// marked server, which the menu click test relies on.
std::string Config() {
    return std::string(kServer) + Remote("a", kEu) +
           Local("a", "127.0.0.1:3128", "service_int = 0");
}

TEST_F(DaemonControlTest, RestartStopsWaitsAndStartsWithABalanceQuery) {
    // Set before StartWith so that the query made during start-up is answered too and the icon is
    // already RunningIcon before the restart.
    Http.Answer = [](const std::string&) { return "1500000000\r\n"; };
    StartWith(Config());
    ASSERT_EQ(Form().TrayPicture(), ETrayPicture::RunningIcon);

    Form().Click("RestartNuvaro1");
    // Asserts the size first, because the checks below index the list. The pauses are part of the
    // contract: 1000 between stop and start, 500 between start and the balance query.
    ASSERT_EQ(Events.size(), 5u);
    EXPECT_EQ(Events[0], "stop");
    EXPECT_EQ(Events[1], "sleep 1000");
    EXPECT_EQ(Events[2], "start");
    EXPECT_EQ(Events[3], "sleep 500");
    EXPECT_EQ(Events[4].rfind("get ", 0), 0u);
    EXPECT_EQ(Form().TrayPicture(), ETrayPicture::RunningIcon);
}

TEST_F(DaemonControlTest, RestartWithoutExecutableShowsTheMessageAndNoQuery) {
    Http.Answer = [](const std::string&) { return "1500000000"; };
    StartWith(Config());
    // Switched off only after StartWith, so start-up succeeds and the restart is what fails. The
    // old daemon has already been stopped by then, hence the idle icon.
    Daemon.CanStart = false;

    Form().Click("RestartNuvaro1");
    EXPECT_EQ(Events, (TEvents{"stop", "sleep 1000", "start failed",
                               "message Не могу запустить Nuvaro!!!"}));
    EXPECT_EQ(Form().TrayPicture(), ETrayPicture::IdleIcon);
}

TEST_F(DaemonControlTest, StartUpGoesOnWhenTheDaemonCannotStart) {
    Daemon.CanStart = false;
    Dir.Write("client.log", "");
    StartWith(Config());

    // The pause after the message shows that start-up continued past the failure; the zero in the
    // caption comes from the later steps.
    EXPECT_EQ(StartupEvents,
              (TEvents{"start failed", "message Не могу запустить Nuvaro!!!", "sleep 500"}));
    EXPECT_EQ(Caption("CompressedIn1"), "Compressed In: 0");
}

TEST_F(DaemonControlTest, ShutDownRemovesTheIconStopsTheDaemonAndFinishes) {
    StartWith(Config());
    QSignalSpy Finished(&Form(), &TShellForm::Finished);

    EXPECT_TRUE(Form().Click("ShutDown1").isEmpty());
    EXPECT_EQ(Events, TEvents{"stop"});
    EXPECT_FALSE(Form().TrayIcon().isVisible());
    EXPECT_FALSE(Daemon.Runs);
    EXPECT_EQ(Finished.count(), 1);
    EXPECT_FALSE(Form().Timer1().isActive());

    // Nothing runs any more, and no daemon starts behind the shell's back.
    EXPECT_FALSE(Form().Click("RestartNuvaro1").isEmpty());
    // Calls the start directly, past the check that refuses menu clicks, and must still add no
    // event.
    Form().StartDaemon();
    EXPECT_EQ(Events, TEvents{"stop"});
}

TEST_F(DaemonControlTest, ShutDownDuringAStartUpMessageEndsStartUpThere) {
    Daemon.CanStart = false;
    // Clicks the menu item from inside the message, so the shutdown runs nested in start-up. When
    // control returns, start-up must stop: the list ends with "stop" and lacks the "sleep 500" of
    // the previous test.
    Messages.OnShow = [this] { Form().Click("ShutDown1"); };
    StartWith(Config());

    EXPECT_EQ(StartupEvents,
              (TEvents{"start failed", "message Не могу запустить Nuvaro!!!", "stop"}));
}

TEST_F(DaemonControlTest, DaemonEndingByItselfShowsIdleIcon) {
    Http.Answer = [](const std::string&) { return "42"; };
    StartWith(Config());
    ASSERT_EQ(Form().TrayPicture(), ETrayPicture::RunningIcon);

    // Until the start again after the pause.
    Sleeper.Hold = true;
    Daemon.Exit();
    EXPECT_EQ(Form().TrayPicture(), ETrayPicture::IdleIcon);
}

TEST_F(DaemonControlTest, ErrorGuardShowsTheErrorAndTheShellGoesOn) {
    StartWith(Config());
    // The file cannot be replaced by a directory's name: the save raises.
    std::filesystem::remove(Dir.File("nuvaro.conf"));
    // The file has to be removed first, because a directory cannot be created under a name that a
    // file occupies.
    std::filesystem::create_directory(Dir.File("nuvaro.conf"));

    // The click counts as accepted although its handler failed; the failure appears only as an
    // "error" event.
    EXPECT_TRUE(Form().Click("N256K1").isEmpty());
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0].rfind("error ", 0), 0u) << Events[0];

    Events.clear();
    Form().Click("RestartNuvaro1");
    EXPECT_TRUE(Saw("start"));
}

TEST_F(DaemonControlTest, ClickRefusesUnknownAndHiddenItemsAndIgnoresPlainOnes) {
    StartWith(Config());
    // An unknown name and a hidden item are refused, while a separator-like or purely informative
    // item is accepted and does nothing. None of the four may cause an event.
    EXPECT_FALSE(Form().Click("NoSuchItem").isEmpty());
    EXPECT_FALSE(Form().Click("SatBalance0001").isEmpty());
    EXPECT_TRUE(Form().Click("N5").isEmpty());
    EXPECT_TRUE(Form().Click("CompressedIn1").isEmpty());
    EXPECT_TRUE(Events.empty());
}

// Qt toggles a checkable item when it is clicked; the shell's marks move only by its own code.
TEST_F(DaemonControlTest, AMenuClickDoesNotToggleTheMark) {
    StartWith(Config());
    ASSERT_TRUE(Checked("EuropeServer1"));
    // trigger() is Qt's own path, past Form().Click, and it toggles a checkable action before the
    // handler runs. The shell has to restore the mark, and choosing the server already in use
    // starts nothing.
    Form().Item("EuropeServer1")->trigger();
    EXPECT_TRUE(Checked("EuropeServer1"));
    EXPECT_TRUE(Events.empty());

    Form().Item("Ukraineserver1")->trigger();
    EXPECT_TRUE(Saw("start"));
    EXPECT_EQ(CheckedOf({"EuropeServer1", "Ukraineserver1"}),
              std::vector<std::string>{"Ukraineserver1"});
}

TEST_F(DaemonControlTest, TimerRunsAtTheSettingsInterval) {
    // The test does not call StartWith, so the timer is already running in the form the fixture
    // provides. The interval is in milliseconds, which makes it one minute.
    EXPECT_TRUE(Form().Timer1().isActive());
    EXPECT_EQ(Form().Timer1().interval(), 60000);
}

}  // namespace
}  // namespace nuvaro::test
