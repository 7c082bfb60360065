#include "tray/TrayFixture.h"

namespace nuvaro {
namespace {

struct TSatCase {
    const char* Code;
    const char* Caption;  // what the pages of kProviderBalances give, cut as the shell cuts them
};

// The Spacegate and SpectrumSat results keep the spaces around the number; SpectrumSat's ends at
// the first comma; the SatGate rows trim theirs.
const TSatCase kSatCases[] = {
    {"PS", "Sat Balance: 42.10"},       {"SPS", "Sat Balance:  1234.56"},
    {"SGAM22", "Sat Balance:  12.50 "}, {"SGW6", "Sat Balance:  7.25 "},
    {"RY200", "Sat Balance: 150.00"},   {"RAM1", "Sat Balance: 75.00"},
    {"RI904", "Sat Balance: 310.00"},   {"SATGEUR", "Sat Balance: 55.20"},
    {"SATGSIR", "Sat Balance: 64.80"},
};

// Names the case by its code in test lists.
void PrintTo(const TSatCase& Case, std::ostream* Out) {
    *Out << Case.Code;
}

class TSatBalanceTrayTest : public TTrayTest, public ::testing::WithParamInterface<TSatCase> {};

TEST_P(TSatBalanceTrayTest, ProviderBalanceShowsAtStartAndOnClick) {
    const TSatCase& Case = GetParam();
    TConfigOptions Options;
    Options.Balance = std::string("  sat = ") + Case.Code + "\n  satlogin = " + kSatLogin +
                      "\n  satpass = " + kSatPasswd + "\n";
    StartShell(ConfigText(Options, ProxyPort));
    ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();

    TStatus Status = Shell->Status();
    EXPECT_FALSE(Status.Hidden("SatBalance0001")) << Status.Raw;
    EXPECT_EQ(Status.Caption("SatBalance0001"), Case.Caption) << Status.Raw;
    EXPECT_TRUE(Status.Messages.empty()) << Status.Raw;
    // The service balance went through the same daemon.
    EXPECT_EQ(Status.Caption("Balance0001"), kBalanceCaption);

    // A click fetches it again: for SatGate a fresh login, cookie and balance page.
    Status = Shell->Click("SatBalance0001");
    EXPECT_EQ(Status.Caption("SatBalance0001"), Case.Caption) << Status.Raw;
    EXPECT_TRUE(Status.Messages.empty()) << Status.Raw;
}

INSTANTIATE_TEST_SUITE_P(Providers, TSatBalanceTrayTest, ::testing::ValuesIn(kSatCases),
                         [](const ::testing::TestParamInfo<TSatCase>& Info) {
                             return std::string(Info.param.Code);
                         });

TEST_F(TTrayTest, WrongProviderPasswordLeavesTheBalanceEmpty) {
    TConfigOptions Options;
    Options.Balance =
        std::string("  sat = PS\n  satlogin = ") + kSatLogin + "\n  satpass = wrong\n";
    StartShell(ConfigText(Options, ProxyPort));
    ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();
    TStatus Status = Shell->Status();
    EXPECT_EQ(Status.Caption("SatBalance0001"), "Sat Balance: ") << Status.Raw;
    EXPECT_TRUE(Status.Messages.empty()) << Status.Raw;
}

}  // namespace
}  // namespace nuvaro
