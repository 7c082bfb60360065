#include <signal.h>
#include <sys/wait.h>

#include <filesystem>

#include "desktop/NotificationFixture.h"

namespace nuvaro {
namespace {

using namespace std::chrono_literals;

TEST_F(TNotificationTest, ADaemonsOwnEndIsToldOnceAndItsActionRestartsIt) {
    StartServer({"actions", "body"});
    StartShellHere();
    const pid_t Daemon = Shell->DaemonPids().front();

    ASSERT_EQ(kill(Daemon, SIGKILL), 0);
    ASSERT_TRUE(WaitCalls(1)) << Shell->Diagnostics();
    const TNotifyCall Call = Calls().front();
    EXPECT_EQ(Call.App, "Nuvaro shell");
    EXPECT_EQ(Call.Replaces, "0");
    EXPECT_EQ(Call.Icon, "nuvaro-shell");
    EXPECT_EQ(Call.Summary, "The Nuvaro daemon stopped");
    // The daemon's last line says where its proxy listened.
    const std::string Listened = "] HTTP proxy on 127.0.0.1:" + std::to_string(ProxyPort);
    EXPECT_EQ(Call.Body.rfind("It was ended by signal 9.\nThe last line of its log: [", 0), 0u)
        << Call.Body;
    // Then when it starts again.
    EXPECT_TRUE(Call.Body.ends_with(Listened + "\nIt starts again in 5 s.")) << Call.Body;
    EXPECT_EQ(Call.Actions, "restart|Restart Nuvaro");
    EXPECT_EQ(Call.Hints, "desktop-entry=nuvaro-shell|urgency=1");
    TStatus Status;
    EXPECT_TRUE(Shell->WaitStatus([](const TStatus& S) { return S.Tray == "IdleIcon"; }, Status));

    // The user chooses "Restart Nuvaro": a new daemon runs and the icon shows it.
    ASSERT_EQ(kill(Server.Pid(), SIGUSR1), 0);
    ASSERT_TRUE(WaitDaemon(Daemon)) << Shell->Diagnostics();
    EXPECT_TRUE(
        Shell->WaitStatus([](const TStatus& S) { return S.Tray == "RunningIcon"; }, Status));
    EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(TNotificationTest, TheShellsOwnStopsAreNotTold) {
    StartServer({"actions", "body"});
    StartShellHere();

    // A restart, a switch of server, and the end of the shell stop the daemon.
    pid_t Daemon = Shell->DaemonPids().front();
    Shell->Click("RestartNuvaro1");
    ASSERT_TRUE(WaitDaemon(Daemon)) << Shell->Diagnostics();
    Daemon = Shell->DaemonPids().front();
    Shell->Click("Ukraineserver1");
    ASSERT_TRUE(WaitDaemon(Daemon)) << Shell->Diagnostics();
    Daemon = Shell->DaemonPids().front();
    ASSERT_EQ(kill(Shell->Process().Pid(), SIGTERM), 0);
    ASSERT_TRUE(Shell->Process().WaitExit(30s));
    EXPECT_FALSE(ProcessAlive(Daemon));

    // The server has had every chance to hear of a notification: a ping through the bus comes
    // after anything the shell sent.
    TSpawn Ping;
    Ping.Argv = {"/usr/bin/dbus-send", "--print-reply", "--dest=org.freedesktop.Notifications",
                 "/org/freedesktop/Notifications", "org.freedesktop.Notifications.GetCapabilities"};
    Ping.Env = InheritedEnv({{"DBUS_SESSION_BUS_ADDRESS", Bus->Address()}});
    EXPECT_EQ(RunCommand(Ping, 30s).ExitCode, 0);
    EXPECT_TRUE(Calls().empty()) << ReadFile(RunDir() + "/notifications.out");
}

// A server without actions gets none, and a daemon that ends at once after each start is told
// once per end: the notification replaces the one before.
TEST_F(TNotificationTest, WithoutActionsTheTextAloneIsSentInPlaceOfTheLastOne) {
    StartServer({"body"});
    StartShellHere();
    for (size_t End = 1; End <= 2; ++End) {
        const pid_t Daemon = Shell->DaemonPids().front();
        ASSERT_EQ(kill(Daemon, SIGKILL), 0);
        ASSERT_TRUE(WaitCalls(End)) << Shell->Diagnostics();
        if (End == 1) {
            Shell->Click("RestartNuvaro1");
            ASSERT_TRUE(WaitDaemon(Daemon)) << Shell->Diagnostics();
        }
    }
    const std::vector<TNotifyCall> Sent = Calls();
    ASSERT_EQ(Sent.size(), 2u);
    EXPECT_EQ(Sent[0].Actions, "");
    EXPECT_EQ(Sent[0].Replaces, "0");
    EXPECT_EQ(Sent[1].Replaces, "1");
}

// Without a notification server, or without a session bus at all, the tray's own balloon tells
// the user: a window of the shell's that is not its icon.
TEST_F(TNotificationTest, WithoutANotificationServerTheTraysBalloonTellsIt) {
    for (const bool WithBus : {true, false}) {
        SCOPED_TRACE(WithBus ? "a bus without a server" : "no bus");
        StartShellHere(WithBus);
        ASSERT_TRUE(
            WaitUntil([&] { return !Desktop->EmbeddedIcons("nuvaro_shell").empty(); }, 30s));
        const auto Balloons = [&] {
            size_t Count = 0;
            for (const TWindowInfo& Window : Desktop->VisibleWindows("nuvaro_shell"))
                Count += Desktop->EmbeddedIcons("nuvaro_shell").front().Id != Window.Id;
            return Count;
        };
        ASSERT_EQ(Balloons(), 0u);

        ASSERT_EQ(kill(Shell->DaemonPids().front(), SIGKILL), 0);
        EXPECT_TRUE(WaitUntil([&] { return Balloons() == 1; }, 30s)) << Shell->Diagnostics();
        Desktop->Screenshot(RunDir() + (WithBus ? "/balloon-bus.png" : "/balloon.png"));
        Shell.reset();
    }
}

// What a user sees: dunst, a real notification server, shows the notification on the test's
// display; the picture is left as notification.png for people to look at.
TEST_F(TNotificationTest, ARealNotificationServerShowsIt) {
    if (!std::filesystem::exists("/usr/bin/dunst")) GTEST_SKIP() << "dunst is not installed";
    const TEnv BusEnv = {{"DBUS_SESSION_BUS_ADDRESS", Bus->Address()}};
    TSpawn Dunst;
    Dunst.Argv = {"/usr/bin/dunst"};
    Dunst.Env = InheritedEnv({{"DBUS_SESSION_BUS_ADDRESS", Bus->Address()},
                              {"DISPLAY", Desktop->Env().at("DISPLAY")},
                              {"WAYLAND_DISPLAY", ""},
                              {"XDG_CONFIG_HOME", RunDir() + "/config"}});
    Dunst.StderrPath = RunDir() + "/dunst.err";
    Server = TProcess(Dunst);
    TSpawn Count;
    Count.Argv = {"/usr/bin/dunstctl", "count", "displayed"};
    Count.Env = InheritedEnv(BusEnv);
    ASSERT_TRUE(WaitUntil([&] { return RunCommand(Count, 10s).ExitCode == 0; }, 30s))
        << ReadFile(Dunst.StderrPath);
    StartShellHere();

    ASSERT_EQ(kill(Shell->DaemonPids().front(), SIGKILL), 0);
    ASSERT_TRUE(WaitUntil([&] { return RunCommand(Count, 10s).Out == "1\n"; }, 30s))
        << ReadFile(Dunst.StderrPath);
    ASSERT_TRUE(WaitUntil([&] { return !Desktop->VisibleWindows("Dunst").empty(); }, 30s));
    EXPECT_TRUE(Desktop->Screenshot(TBuild::ArtifactDir() + "/notification.png"));
}

}  // namespace
}  // namespace nuvaro
