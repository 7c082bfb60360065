// A balance below the user's threshold told by the real program in a desktop notification of its
// own: once, not again after a restart, again only after a balance at or above was seen.
#include <filesystem>
#include <string>

#include "desktop/NotificationFixture.h"

namespace nuvaro {
namespace {

using namespace std::chrono_literals;

class TBalanceNoticeTest : public TNotificationTest {
protected:
    std::string SettingsFile() const { return RunDir() + "/config/nuvaro/nuvaro-shell.conf"; }

    void StartHere() {
        StartShellHere(
            true, {},
            {{"XDG_CONFIG_HOME", RunDir() + "/config"}, {"NUVARO_BALANCE_REFRESH_MS", "300"}});
    }

    // Waits until the endpoint has been asked Count more times: the answers to all but the last
    // have been shown by then, as each query comes after the one before has ended.
    bool WaitAsked(int Count) {
        const int Before = Sites->Asked("balance");
        return WaitUntil([&] { return Sites->Asked("balance") >= Before + Count; }, 30s);
    }
};

TEST_F(TBalanceNoticeTest, AFallBelowTheThresholdIsToldOnceAndARestartTellsNothingNew) {
    std::filesystem::create_directories(RunDir() + "/config/nuvaro");
    WriteFile(SettingsFile(), "[balance]\nwarnBelow=2\n");
    StartServer({"body"});
    StartHere();
    ASSERT_TRUE(WaitAsked(2)) << Shell->Diagnostics();
    EXPECT_TRUE(Calls().empty()) << kBalanceCaption << " is above 2";

    ASSERT_TRUE(Sites->SetBalance("balance", kLogin, "500000000"));
    ASSERT_TRUE(WaitCalls(1)) << Shell->Diagnostics();
    const TNotifyCall Call = Calls().front();
    EXPECT_EQ(Call.App, "Nuvaro shell");
    EXPECT_EQ(Call.Summary, "The balance is below 2");
    EXPECT_EQ(Call.Body, "Balance: 1.0000");
    ASSERT_TRUE(WaitAsked(3));
    EXPECT_EQ(Calls().size(), 1u);
    EXPECT_NE(ReadFile(SettingsFile()).find("warnedBelow=2\n"), std::string::npos)
        << ReadFile(SettingsFile());

    // Started again with the balance still below: nothing new.
    Shell.reset();
    StartHere();
    ASSERT_TRUE(WaitAsked(3));
    EXPECT_EQ(Calls().size(), 1u);

    // At the threshold, then below it again: told again.
    ASSERT_TRUE(Sites->SetBalance("balance", kLogin, "1000000000"));
    ASSERT_TRUE(WaitAsked(2));
    EXPECT_EQ(Calls().size(), 1u);
    ASSERT_TRUE(Sites->SetBalance("balance", kLogin, "900000000"));
    ASSERT_TRUE(WaitCalls(2)) << Shell->Diagnostics();
    EXPECT_EQ(Calls().back().Summary, "The balance is below 2");
    EXPECT_EQ(Calls().back().Body, "Balance: 1.8000");
}

}  // namespace
}  // namespace nuvaro
