#include <QCoreApplication>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/shell/FormFixture.h"

namespace nuvaro::test {
namespace {

// A check of the current server alone, one connect while it answers.
constexpr const char* kEuAlone = "check 192.0.2.1 port 2002";

class CurrentServerCheckTest : public FormTest {
protected:
    std::string OnEu() {
        return std::string(kServer) + Remote("a", kEu) +
               Local("a", "127.0.0.1:3128", "service_int = 0");
    }
    void CheckFallsDue() { FallsDue(Form().ServerCheckTimer()); }
    long Checks() const { return std::count(Events.begin(), Events.end(), kEuAlone); }
};

TEST_F(CurrentServerCheckTest, TheCurrentServerAloneIsCheckedEveryFiveMinutesWhileTheDaemonRuns) {
    StartWith(OnEu());
    EXPECT_TRUE(Form().ServerCheckTimer().isActive());
    EXPECT_EQ(Form().ServerCheckTimer().interval(), 300000);
    ServerProbe.Answers[kEu] = {EServerAnswer::Answered, 61};
    CheckFallsDue();
    // At most one check waits for its turn; each is a check of that server alone.
    EXPECT_GE(Checks(), 1);
    EXPECT_EQ(std::count_if(Events.begin(), Events.end(),
                            [](const std::string& E) {
                                return E.starts_with("measure") || E.starts_with("check");
                            }),
              Checks());
    EXPECT_EQ(Caption("EuropeLatency1").toStdString(), "EU server: 61 ms");
    EXPECT_EQ(Caption("MoscowLatency1").toStdString(), "RU-M10 server: not tested");
    EXPECT_TRUE(Form().TrayIcon().toolTip().endsWith("\nServer: EU server, 61 ms"))
        << Form().TrayIcon().toolTip().toStdString();
}

TEST_F(CurrentServerCheckTest, NoCheckWhileTheDaemonIsStopped) {
    struct TCase {
        const char* Name;
        bool Starts;  // else the daemon does not start at all
    };
    const TCase Cases[] = {
        {"the daemon did not start", false},
        {"the daemon ended by itself", true},
    };
    for (const TCase& Case : Cases) {
        Shell.reset();
        Events.clear();
        Daemon.CanStart = Case.Starts;
        StartWith(OnEu());
        if (Case.Starts) {
            ProgramSettings.SetStartDaemonAgain(false);
            Daemon.Exit();
        }
        EXPECT_FALSE(Form().ServerCheckTimer().isActive()) << Case.Name;
        CheckFallsDue();
        EXPECT_EQ(Checks(), 0) << Case.Name;
    }
}

TEST_F(CurrentServerCheckTest, ACheckThatFellDueBeforeTheDaemonEndedMeasuresNothing) {
    StartWith(OnEu());
    Http.Hold = true;
    Form().Click("Balance0001");
    QCoreApplication::processEvents();
    CheckFallsDue();
    ProgramSettings.SetStartDaemonAgain(false);
    Daemon.Exit();
    Http.Hold = false;
    while (Http.Release()) QCoreApplication::processEvents();
    for (int I = 0; I < 5; ++I) QCoreApplication::processEvents();
    EXPECT_EQ(Checks(), 0);
}

TEST_F(CurrentServerCheckTest, ZeroNeverChecks) {
    ShellSettings.ServerCheckMs = 0;
    StartWith(OnEu());
    EXPECT_FALSE(Form().ServerCheckTimer().isActive());
}

TEST_F(CurrentServerCheckTest, TheCheckWaitsItsTurnBehindARunningCommand) {
    StartWith(OnEu());
    Http.Hold = true;
    Form().Click("Balance0001");
    QCoreApplication::processEvents();
    ASSERT_EQ(Http.HeldCount(), 1u);
    CheckFallsDue();
    EXPECT_EQ(Checks(), 0);
    Http.Hold = false;
    Http.Release();
    for (int I = 0; I < 5; ++I) QCoreApplication::processEvents();
    EXPECT_EQ(Checks(), 1);
}

TEST_F(CurrentServerCheckTest, TheIntervalComesFromTheEnvironment) {
    const std::map<std::string, int> Cases = {
        {"", 300000}, {"0", 0}, {"1500", 1500}, {"-5", 300000}, {"x", 300000}};
    for (const auto& [Text, Ms] : Cases) {
        const TSettings Loaded = LoadSettings([&Text](const char* Name) -> const char* {
            return std::string(Name) == "NUVARO_SERVER_CHECK_MS" && !Text.empty() ? Text.c_str()
                                                                                  : nullptr;
        });
        EXPECT_EQ(Loaded.ServerCheckMs, Ms) << Text;
    }
    const auto Vars = SettingsVariables();
    EXPECT_NE(std::find(Vars.begin(), Vars.end(),
                        std::pair<std::string, std::string>("NUVARO_SERVER_CHECK_MS", "300000")),
              Vars.end());
}

}  // namespace
}  // namespace nuvaro::test
