// The balances kept fresh by the real program: the stand-in sites change what they answer, and
// the menu follows without a click; refreshing set to 0 asks nothing after start-up.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tray/TrayFixture.h"

namespace nuvaro {
namespace {

using namespace std::chrono_literals;

// The PlanetSky account of the satellite's stand-in site.
std::string WithSatellite() {
    return std::string("  sat = PS\n  satlogin = ") + kSatLogin + "\n  satpass = " + kSatPasswd +
           "\n";
}

TEST_F(TTrayTest, ABalanceThatChangesOnTheServerShowsWithoutAClick) {
    TConfigOptions Options;
    Options.Balance = WithSatellite();
    StartShell(ConfigText(Options, ProxyPort), false,
               {{"NUVARO_BALANCE_REFRESH_MS", "300"}, {"NUVARO_SAT_BALANCE_REFRESH_MS", "300"}});
    ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();
    TStatus Status = Shell->Status();
    EXPECT_EQ(Status.Caption("Balance0001"), kBalanceCaption) << Status.Raw;
    EXPECT_EQ(Status.Caption("SatBalance0001"), "Sat Balance: 42.10") << Status.Raw;

    ASSERT_TRUE(Sites->SetBalance("balance", kLogin, "500000000"));
    ASSERT_TRUE(Sites->SetBalance("PS", kSatLogin, "9.99"));
    EXPECT_TRUE(Shell->WaitStatus(
        [](const TStatus& Now) {
            return Now.Caption("Balance0001") == "Balance: 1.0000" &&
                   Now.Caption("SatBalance0001") == "Sat Balance: 9.99" &&
                   Now.Tray == "RunningIcon";
        },
        Status))
        << Status.Raw;

    // An answer that is no number: the icon shows it, nothing else does.
    ASSERT_TRUE(Sites->SetBalance("balance", kLogin, "maintenance"));
    EXPECT_TRUE(Shell->WaitStatus(
        [](const TStatus& Now) {
            return Now.Caption("Balance0001") == "Balance: 0.0000" && Now.Tray == "IdleIcon";
        },
        Status))
        << Status.Raw;
    EXPECT_TRUE(Status.Messages.empty()) << Status.Raw;
}

// 0 from the environment, or the settings window's unticked box kept in the settings file.
TEST_F(TTrayTest, RefreshingSetToZeroAsksNothingAfterStartUp) {
    const std::string ConfigHome = RunDir() + "/config";
    std::filesystem::create_directories(ConfigHome + "/nuvaro");
    WriteFile(ConfigHome + "/nuvaro/nuvaro-shell.conf", "[balance]\nrefreshMinutes=0\n");
    struct TCase {
        const char* Name;
        TEnv Env;
    };
    const TCase Cases[] = {
        {"the environment",
         {{"NUVARO_BALANCE_REFRESH_MS", "0"}, {"NUVARO_SAT_BALANCE_REFRESH_MS", "0"}}},
        {"the settings file",
         {{"XDG_CONFIG_HOME", ConfigHome}, {"NUVARO_SAT_BALANCE_REFRESH_MS", "0"}}},
    };
    TConfigOptions Options;
    Options.Balance = WithSatellite();
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const int Balance = Sites->Asked("balance");
        const int Satellite = Sites->Asked("PS");
        StartShell(ConfigText(Options, ProxyPort), false, Case.Env);
        ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();
        EXPECT_EQ(Shell->Status().Caption("SatBalance0001"), "Sat Balance: 42.10");
        // Long enough for a timer that takes 0 for "at once" to have asked many times.
        std::this_thread::sleep_for(2s);
        EXPECT_EQ(Sites->Asked("balance"), Balance + 1);
        EXPECT_EQ(Sites->Asked("PS"), Satellite + 1);
        Shell.reset();
    }
}

}  // namespace
}  // namespace nuvaro
