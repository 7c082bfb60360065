// The satellite account outlives the [balance] section of nuvaro.conf, which the writer never
// writes back: the real program against the stand-in provider's site, started twice.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tray/TrayFixture.h"

namespace nuvaro {
namespace {

using namespace std::chrono_literals;

TEST_F(TTrayTest, ABalanceSectionInNuvaroConfStillGivesTheSatelliteBalanceAtTheSecondStart) {
    const std::string ConfigHome = RunDir() + "/config";
    TConfigOptions Options;
    Options.Balance =
        std::string("  sat = PS\n  satlogin = ") + kSatLogin + "\n  satpass = " + kSatPasswd + "\n";
    StartShell(ConfigText(Options, ProxyPort), false, {{"XDG_CONFIG_HOME", ConfigHome}});
    ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();
    EXPECT_EQ(Shell->Status().Caption("SatBalance0001"), "Sat Balance: 42.10");
    EXPECT_EQ(Shell->Command({"--click", "ShutDown1"}).ExitCode, 0);
    ASSERT_TRUE(Shell->Process().WaitExit(30s));

    // The daemon's file is as the writer makes it; the account is in the program's own file,
    // which only the user may read.
    EXPECT_EQ(ReadFile(Shell->PathOf("nuvaro.conf")).find("balance"), std::string::npos);
    const std::string Kept = ConfigHome + "/nuvaro/nuvaro-shell.conf";
    struct stat Info {};
    ASSERT_EQ(stat(Kept.c_str(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 0777, 0600u);
    const std::string Text = ReadFile(Kept);
    EXPECT_NE(Text.find("[balance]\n"), std::string::npos) << Text;
    EXPECT_NE(Text.find(std::string("satlogin=") + kSatLogin + "\n"), std::string::npos) << Text;

    Shell->Start();
    ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();
    const TStatus Status = Shell->Status();
    EXPECT_FALSE(Status.Hidden("SatBalance0001")) << Status.Raw;
    EXPECT_EQ(Status.Caption("SatBalance0001"), "Sat Balance: 42.10") << Status.Raw;
    EXPECT_TRUE(Status.Messages.empty()) << Status.Raw;
}

}  // namespace
}  // namespace nuvaro
