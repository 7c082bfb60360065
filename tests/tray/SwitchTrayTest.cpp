/*
 * Clicks items of the shell's menu and checks what a choice of server or speed leaves behind. A
 * test starts the shell with a text from ConfigText, waits until it is ready and then clicks an
 * item by name. The outcome is read from several sides: the marks in the returned status, the
 * rewritten nuvaro.conf, the daemon's process ids and the last request that a provider's speed
 * page received.
 */
#include "tray/TrayFixture.h"

namespace nuvaro {
namespace {

using namespace std::chrono_literals;

bool Contains(const std::string& Text, const std::string& Part) {
    return Text.find(Part) != std::string::npos;
}

TEST_F(TTrayTest, UsaServerMovesTheMarkAndRewritesTheFile) {
    StartShell(ConfigText(TConfigOptions{}, ProxyPort));
    ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();
    ASSERT_TRUE(Shell->Status().Checked("EuropeServer1"));
    // front() needs a non-empty list, and the old process id is what later proves that the daemon
    // was replaced.
    ASSERT_TRUE(WaitUntil([&] { return Shell->DaemonPids().size() == 1; }, 30s));
    const pid_t OldDaemon = Shell->DaemonPids().front();

    TStatus Status = Shell->Click("USAserver1");
    EXPECT_TRUE(Status.Checked("USAserver1")) << Status.Raw;
    for (const char* Other : {"EuropeServer1", "Moscowserver1", "RUM9server1", "Ukraineserver1"})
        EXPECT_FALSE(Status.Checked(Other)) << Other;
    const std::string File = ReadFile(Shell->PathOf("nuvaro.conf"));
    // ConfigText writes bare \n, so \r\n on both sides shows that the shell rewrote the file and
    // that address and port fill the whole line. Index 4 is the address ShellEnv hands out for the
    // USA server.
    EXPECT_TRUE(Contains(File, std::string("\r\n  server = ") + kServerAddresses[4] + ":1025\r\n"))
        << File;
    EXPECT_FALSE(Contains(File, kServerAddresses[0])) << File;

    // The daemon was restarted and the balance asked again through the new one.
    const auto Daemons = Shell->DaemonPids();
    ASSERT_EQ(Daemons.size(), 1u);
    EXPECT_NE(Daemons.front(), OldDaemon);
    EXPECT_FALSE(ProcessAlive(OldDaemon));
    EXPECT_EQ(Status.Tray, "RunningIcon");
    EXPECT_EQ(Status.Caption("Balance0001"), kBalanceCaption);

    // Choosing the checked server again changes nothing: not even the daemon restarts.
    Status = Shell->Click("USAserver1");
    EXPECT_TRUE(Status.Checked("USAserver1"));
    EXPECT_EQ(Shell->DaemonPids(), Daemons);
}

TEST_F(TTrayTest, SpeedChoiceWritesTheRangeAndMarksItAfterTheRestart) {
    TConfigOptions Options;
    // The default 26000 would already mark N256K1, the item clicked below; 7000 puts the first
    // mark on N64K1, so the move is visible.
    Options.SpeedIn = "7000";
    StartShell(ConfigText(Options, ProxyPort));
    ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();
    ASSERT_TRUE(Shell->Status().Checked("N64K1"));

    TStatus Status = Shell->Click("N256K1");
    const std::string File = ReadFile(Shell->PathOf("nuvaro.conf"));
    EXPECT_TRUE(Contains(File, "\r\n  speed_in = 16000:25000\r\n")) << File;
    EXPECT_TRUE(Status.Checked("N256K1")) << Status.Raw;
    EXPECT_EQ(Status.Caption("N256K1"), "256Kbit");
    EXPECT_FALSE(Status.Checked("N64K1"));
    // The outbound mark is untouched by an inbound choice.
    EXPECT_TRUE(Status.Checked("N256Kbit1"));
    EXPECT_EQ(Status.Tray, "RunningIcon");
}

TEST_F(TTrayTest, InboundSpeedReachesThePlanetSkySpeedPage) {
    TConfigOptions Options;
    Options.Balance = "  sat = PS\n  satlogin = " + std::string(kSatLogin) +
                      "\n  satpass = " + kSatPasswd + "\n  satsetspeed = 1\n";
    StartShell(ConfigText(Options, ProxyPort));
    ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();

    // The request goes out after the restart, through the new daemon, with the provider login.
    Shell->Click("N512K1");
    // Nothing waits between the click and this read, so the test relies on the request having
    // arrived by the time Click returns.
    auto Speed = Sites->LastSpeed("PS");
    EXPECT_EQ(Speed["body"], "S=4");
    EXPECT_EQ(Speed["user"], kSatLogin);
    EXPECT_EQ(Speed["auth"], "ok");
    Shell->Click("gprs1");
    EXPECT_EQ(Sites->LastSpeed("PS")["body"], "S=1");
    // Outbound choices never contact the provider; SpectrumSat is not this user's provider.
    Shell->Click("N1MBit2");
    // S=1 is left over from the gprs1 click; a request for the outbound choice would have replaced
    // it.
    EXPECT_EQ(Sites->LastSpeed("PS")["body"], "S=1");
    EXPECT_TRUE(Sites->LastSpeed("SPS").empty());
}

TEST_F(TTrayTest, InboundSpeedReachesTheSpectrumSatSpeedPageOverHttps) {
    TConfigOptions Options;
    Options.Balance = "  sat = SPS\n  satlogin = " + std::string(kSatLogin) +
                      "\n  satpass = " + kSatPasswd + "\n  satsetspeed = 1\n";
    StartShell(ConfigText(Options, ProxyPort));
    ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();

    Shell->Click("N4MBit1");
    auto Speed = Sites->LastSpeed("SPS");
    // Here the body carries a KEY field after S, which the body for PS does not have.
    EXPECT_EQ(Speed["body"], "S=8&KEY=1");
    EXPECT_EQ(Speed["auth"], "ok");
    EXPECT_TRUE(Sites->LastSpeed("PS").empty());
}

}  // namespace
}  // namespace nuvaro
