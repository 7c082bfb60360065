#include "tray/TrayFixture.h"

namespace nuvaro {
namespace {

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

}  // namespace
}  // namespace nuvaro
