#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/SilentPort.h"
#include "tray/TrayFixture.h"

namespace nuvaro {
namespace {

using namespace std::chrono_literals;

TEST_F(TTrayTest, BalanceFromTheEndpointThroughTheDaemon) {
    StartShell(ConfigText(TConfigOptions{}, ProxyPort));
    ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();
    TStatus Status = Shell->Status();
    EXPECT_EQ(Status.Caption("Balance0001"), kBalanceCaption) << Status.Raw;
    EXPECT_EQ(Status.Tray, "RunningIcon");
    EXPECT_TRUE(Status.Messages.empty()) << Status.Raw;

    // A click asks again and shows the same.
    Status = Shell->Click("Balance0001");
    EXPECT_EQ(Status.Caption("Balance0001"), kBalanceCaption) << Status.Raw;
    EXPECT_EQ(Status.Tray, "RunningIcon");
}

// A daemon that ends by itself is started again after its pause, as a start starts it: the
// balance comes through the new daemon's proxy.
TEST_F(TTrayTest, AKilledDaemonIsStartedAgainAndTheBalanceComesThroughIt) {
    StartShell(ConfigText(TConfigOptions{}, ProxyPort));
    ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();
    const pid_t Killed = Shell->DaemonPids().front();
    ASSERT_EQ(kill(Killed, SIGKILL), 0);
    TStatus Status;
    ASSERT_TRUE(Shell->WaitStatus([](const TStatus& S) { return S.Tray == "IdleIcon"; }, Status))
        << Shell->Diagnostics();

    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::vector<pid_t> Pids = Shell->DaemonPids();
            return !Pids.empty() && Pids.front() != Killed;
        },
        30s))
        << Shell->Diagnostics();
    ASSERT_TRUE(Shell->WaitStatus(
        [](const TStatus& S) {
            return S.Tray == "RunningIcon" && S.Caption("Balance0001") == kBalanceCaption;
        },
        Status))
        << Status.Raw << Shell->Diagnostics();
    EXPECT_TRUE(Status.Messages.empty()) << Status.Raw;
}

TEST_F(TTrayTest, WrongPasswordShowsZeroAndIdleIcon) {
    TConfigOptions Options;
    Options.Passwd = "wrong";
    StartShell(ConfigText(Options, ProxyPort));
    ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();
    TStatus Status = Shell->Status();
    EXPECT_EQ(Status.Caption("Balance0001"), "Balance: 0.0000") << Status.Raw;
    EXPECT_EQ(Status.Tray, "IdleIcon");
    EXPECT_TRUE(Status.Messages.empty()) << Status.Raw;
}

// The balance endpoint takes the query and never answers: start-up hangs in its transfer, yet the
// menu opens, the channel answers and ShutDown ends the shell and the daemon at once.
TEST_F(TTrayTest, AHungBalanceQueryFreezesNeitherTheMenuNorShutDown) {
    const test::TSilentPort Silent;
    // Silent has to be listening already, because its port number goes into the environment the
    // shell starts with.
    StartShell(ConfigText(TConfigOptions{}, ProxyPort), false,
               {{"NUVARO_BALANCE_URL", "http://127.0.0.1:" + std::to_string(Silent.Port())},
                {"NUVARO_HTTP_TIMEOUT", "600"}});
    // WaitReady is not used here: a --status command that exits 0 shows that the channel answers
    // while start-up is still held up.
    ASSERT_TRUE(WaitUntil([this] { return Shell->Command({"--status"}).ExitCode == 0; }, 60s))
        << Shell->Diagnostics();
    // The ids are collected before the shutdown, since they are needed afterwards to look for the
    // daemons in /proc.
    std::vector<pid_t> Daemons;
    ASSERT_TRUE(WaitUntil([&] { return !(Daemons = Shell->DaemonPids()).empty(); }, 30s));

    EXPECT_NE(OpenMenu().Id, 0u) << "the menu did not open while start-up waited";
    TStatus Status = Shell->Status();
    // The caption has two decimals here and four in the wrong-password test, which tells the two
    // states apart.
    EXPECT_EQ(Status.Caption("Balance0001"), "Balance: 0.00") << Status.Raw;
    EXPECT_EQ(Status.Tray, "IdleIcon");

    EXPECT_EQ(Shell->Command({"--click", "ShutDown1"}).ExitCode, 0);
    ASSERT_TRUE(Shell->Process().WaitExit(30s));
    for (const pid_t Daemon : Daemons)
        EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(Daemon))) << Daemon;
}

// The settings window of the real program, driven as a user would: a new port typed over the old
// one and Enter. The file holds it, the daemon is started again, and the balance comes through
// the new daemon.
TEST_F(TTrayTest, ThePortChangedInTheSettingsWindowRestartsTheDaemon) {
    StartShell(ConfigText(TConfigOptions{}, ProxyPort));
    ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();
    std::vector<pid_t> Before;
    ASSERT_TRUE(WaitUntil([&] { return !(Before = Shell->DaemonPids()).empty(); }, 30s));

    const TStatus Opened = Shell->Click("Settings1");
    EXPECT_NE(Opened.Raw.find("\ndialog\tSettings\n"), std::string::npos) << Opened.Raw;
    EXPECT_EQ(Opened.Raw.find(kPasswd), std::string::npos) << Opened.Raw;
    std::vector<TWindowInfo> Windows;
    ASSERT_TRUE(
        WaitUntil([&] { return !(Windows = Desktop->WindowsNamed("Settings")).empty(); }, 30s));
    const std::string Window = std::to_string(Windows.front().Id);
    // The port's box, where the account page puts it (tests/setup's picture shows the place).
    ASSERT_TRUE(Desktop->Xdotool({"mousemove", "--window", Window, "290", "216", "click", "1"}));
    ASSERT_TRUE(Desktop->Xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(Desktop->Xdotool({"type", "2100"}));
    ASSERT_TRUE(Desktop->Xdotool({"key", "Return"}));

    std::string Saved;
    EXPECT_TRUE(WaitUntil(
        [&] {
            Saved = ReadFile(Shell->PathOf("nuvaro.conf"));
            return Saved.find("  port = 2100\r\n") != std::string::npos;
        },
        30s))
        << Saved;
    std::vector<pid_t> After;
    EXPECT_TRUE(
        WaitUntil([&] { return !(After = Shell->DaemonPids()).empty() && After != Before; }, 30s));
    TStatus Status;
    EXPECT_TRUE(Shell->WaitStatus(
        [](const TStatus& Now) {
            return Now.Caption("Balance0001") == kBalanceCaption &&
                   Now.Raw.find("dialog\t") == std::string::npos;
        },
        Status))
        << Status.Raw;
}

}  // namespace
}  // namespace nuvaro
