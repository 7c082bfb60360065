// The balances asked again while the daemon runs, each refresh a command of the queue, and a low
// balance told once.
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "settingswindow/BalanceWatchFields.h"
#include "settingswindow/SettingsWindow.h"
#include "tests/shell/FormFixture.h"

namespace nuvaro::test {
namespace {

constexpr const char* kBalanceGet = "get 127.0.0.1:3128 http://balance.nuvaro.example/bal.php?";
constexpr const char* kLowTitle = "notify The balance is below 5|";

class BalanceRefreshTest : public FormTest {
protected:
    BalanceRefreshTest() {
        Http.Answer = [this](const std::string& Url) {
            if (Url.find("/bal.php?") == std::string::npos) return Page;
            return Body;
        };
    }

    static std::string OnEu(const std::string& Extra = "") {
        return std::string(kServer) + Remote("a", kEu) +
               Local("a", "127.0.0.1:3128", "service_int = 0") + Extra;
    }

    long Counted(const std::string& Start) const {
        return std::count_if(Events.begin(), Events.end(), [&Start](const std::string& Event) {
            return Event.starts_with(Start);
        });
    }
    long Asked() const { return Counted(kBalanceGet); }

    // What the endpoint and the provider's page answer.
    std::string Body = "1500000000";
    std::string Page;
};

TEST_F(BalanceRefreshTest, TheBalanceIsAskedAgainAsAfterAStartAndAFailureIsToldByTheIconAlone) {
    StartWith(OnEu());
    QTimer& Timer = Form().BalanceRefreshTimer();
    EXPECT_TRUE(Timer.isActive());
    EXPECT_EQ(Timer.interval(), 1800000);
    EXPECT_EQ(Caption("Balance0001"), "Balance: 3.0000");

    Body = "500000000";
    Form().Item("gprs1")->setChecked(true);
    FallsDue(Timer);
    ASSERT_GE(Events.size(), 2u);
    EXPECT_EQ(Events[0], "sleep 500");
    EXPECT_TRUE(Events[1].starts_with(kBalanceGet)) << Events[1];
    EXPECT_EQ(Caption("Balance0001"), "Balance: 1.0000");
    EXPECT_EQ(Form().TrayPicture(), ETrayPicture::RunningIcon);
    // The speed marks follow the configuration, as after a start.
    EXPECT_FALSE(Checked("gprs1"));
    EXPECT_TRUE(Checked("N256K1"));
    EXPECT_TRUE(Timer.isActive());

    Events.clear();
    Body = "";
    FallsDue(Timer);
    EXPECT_GE(Asked(), 1);
    EXPECT_EQ(Caption("Balance0001"), "Balance: 0.0000");
    EXPECT_EQ(Form().TrayPicture(), ETrayPicture::IdleIcon);
    EXPECT_EQ(Counted("message") + Counted("error") + Counted("notify"), 0);
    EXPECT_TRUE(Timer.isActive());
}

// A refresh that falls due while a click's query waits for its answer waits its turn, however
// often it falls due meanwhile, and runs once after it.
TEST_F(BalanceRefreshTest, ARefreshWaitsBehindAClickAndIsAskedOnce) {
    StartWith(OnEu());
    Http.Hold = true;
    Form().Click("Balance0001");
    QCoreApplication::processEvents();
    ASSERT_EQ(Http.HeldCount(), 1u);
    FallsDue(Form().BalanceRefreshTimer());
    FallsDue(Form().BalanceRefreshTimer());
    EXPECT_EQ(Asked(), 1);
    Http.Hold = false;
    Http.Release();
    for (int I = 0; I < 5; ++I) QCoreApplication::processEvents();
    EXPECT_EQ(Asked(), 2);
}

// A box of another command is open: the refresh comes after that command's end, never inside it.
TEST_F(BalanceRefreshTest, ARefreshNeverComesBetweenTheStepsOfAnotherCommand) {
    // Without a password every save tells so in a box.
    StartWith(std::string(kServer) +
              "[remote]\nname = a\nserver = 192.0.2.1:2002\nlogin = user\nspeed_in = 16000\n"
              "speed_out = 4000\n" +
              Local("a", "127.0.0.1:3128", "service_int = 0"));
    bool FellDue = false;
    Messages.OnShow = [&] {
        if (std::exchange(FellDue, true)) return;
        FallsDue(Form().BalanceRefreshTimer());
        Events.push_back("box closed");
    };
    Form().Click("USAserver1", [&] { Events.push_back("switched"); });
    for (int I = 0; I < 10; ++I) QCoreApplication::processEvents();
    const auto Closed = std::find(Events.begin(), Events.end(), "box closed");
    const auto Start = std::find(Events.begin(), Events.end(), "start");
    const auto Switched = std::find(Events.begin(), Events.end(), "switched");
    ASSERT_NE(Switched, Events.end());
    EXPECT_LT(Closed, Start);
    // The start's own query, then the refresh's after the switch has ended.
    EXPECT_EQ(std::count_if(Events.begin(), Switched,
                            [](const std::string& E) { return E.starts_with(kBalanceGet); }),
              1);
    EXPECT_EQ(std::count_if(Switched, Events.end(),
                            [](const std::string& E) { return E.starts_with(kBalanceGet); }),
              1);
}

TEST_F(BalanceRefreshTest, NothingIsAskedOnceTheDaemonHasStopped) {
    StartWith(OnEu());
    Http.Hold = true;
    Form().Click("Balance0001");
    QCoreApplication::processEvents();
    FallsDue(Form().BalanceRefreshTimer());
    ProgramSettings.SetStartDaemonAgain(false);
    Daemon.Exit();
    EXPECT_FALSE(Form().BalanceRefreshTimer().isActive());
    Http.Hold = false;
    while (Http.Release()) QCoreApplication::processEvents();
    for (int I = 0; I < 5; ++I) QCoreApplication::processEvents();
    EXPECT_EQ(Asked(), 1);
    // A click still asks, and starts no refresh while no daemon runs.
    Form().Click("Balance0001");
    for (int I = 0; I < 5; ++I) QCoreApplication::processEvents();
    EXPECT_EQ(Asked(), 2);
    EXPECT_FALSE(Form().BalanceRefreshTimer().isActive());
}

// The environment wins over the program's settings, and 0 from either never asks.
TEST_F(BalanceRefreshTest, TheIntervalComesFromTheEnvironmentElseFromTheSettings) {
    struct TCase {
        std::optional<int> Environment;
        int Minutes;
        int Ms;  // 0: the timer does not run
    };
    const TCase Cases[] = {{std::nullopt, 30, 1800000},
                           {std::nullopt, 5, 300000},
                           {std::nullopt, 0, 0},
                           {1500, 30, 1500},
                           {1500, 0, 1500},
                           {0, 30, 0}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.Environment.value_or(-1)) + " ms, " +
                     std::to_string(Case.Minutes) + " minutes");
        Shell.reset();
        ShellSettings.BalanceRefreshMs = Case.Environment;
        ProgramSettings.SetBalanceRefreshMinutes(Case.Minutes);
        StartWith(OnEu());
        EXPECT_EQ(Form().BalanceRefreshTimer().isActive(), Case.Ms != 0);
        if (Case.Ms != 0) {
            EXPECT_EQ(Form().BalanceRefreshTimer().interval(), Case.Ms);
        }
    }

    const std::map<std::string, std::pair<std::optional<int>, int>> Texts = {
        {"", {std::nullopt, 3600000}},
        {"0", {0, 0}},
        {"1500", {1500, 1500}},
        {"-5", {std::nullopt, 3600000}},
        {"x", {std::nullopt, 3600000}}};
    for (const auto& [Text, Expected] : Texts) {
        const TSettings Loaded = LoadSettings([&Text](const char* Name) -> const char* {
            const std::string Var = Name;
            return (Var == "NUVARO_BALANCE_REFRESH_MS" || Var == "NUVARO_SAT_BALANCE_REFRESH_MS") &&
                           !Text.empty()
                       ? Text.c_str()
                       : nullptr;
        });
        EXPECT_EQ(Loaded.BalanceRefreshMs, Expected.first) << Text;
        EXPECT_EQ(Loaded.SatBalanceRefreshMs, Expected.second) << Text;
    }
}

TEST_F(BalanceRefreshTest, TheSatelliteBalanceIsAskedAgainWhileAProviderIsConfigured) {
    StartWith(OnEu());
    EXPECT_FALSE(Form().SatBalanceRefreshTimer().isActive());

    Shell.reset();
    Page = "<b>Deposit: 12.50,</b>\r\n";
    StartWith(OnEu("[balance]\nsat = SPS\nsatlogin = sl\nsatpass = sp\n"));
    QTimer& Timer = Form().SatBalanceRefreshTimer();
    EXPECT_TRUE(Timer.isActive());
    EXPECT_EQ(Timer.interval(), 3600000);
    EXPECT_EQ(Caption("SatBalance0001"), "Sat Balance:  12.50");
    Page = "<b>Deposit: 3.25,</b>\r\n";
    FallsDue(Timer);
    EXPECT_GE(Counted("request 127.0.0.1:3128 https://my.spectrumsat.example/ sl:sp"), 1);
    EXPECT_EQ(Caption("SatBalance0001"), "Sat Balance:  3.25");
    // Kept through the daemon's restarts; while it is stopped, a refresh asks nothing.
    Form().Click("RestartNuvaro1");
    EXPECT_TRUE(Timer.isActive());
    ProgramSettings.SetStartDaemonAgain(false);
    Daemon.Exit();
    Events.clear();
    FallsDue(Timer);
    EXPECT_EQ(Counted("request"), 0);
}

// The SatGate rows let a failure through to the error box on a click; a refresh tells nothing.
TEST_F(BalanceRefreshTest, ASatelliteRefreshThatFailsIsNotTold) {
    StartWith(OnEu("[balance]\nsat = SATGEUR\nsatlogin = sl\nsatpass = sp\n"));
    Http.Answer = [](const std::string& Url) -> std::string {
        if (Url.find("satgate") != std::string::npos) throw std::runtime_error("refused");
        return "1500000000";
    };
    const QString Before = Caption("SatBalance0001");
    Events.clear();
    FallsDue(Form().SatBalanceRefreshTimer());
    EXPECT_GE(Counted("request"), 1);
    EXPECT_EQ(Counted("error"), 0);
    EXPECT_EQ(Caption("SatBalance0001"), Before);
    Form().Click("SatBalance0001");
    for (int I = 0; I < 5; ++I) QCoreApplication::processEvents();
    EXPECT_EQ(Counted("error"), 1);
}

TEST_F(BalanceRefreshTest, ZeroAsksNothingAfterStartUp) {
    ShellSettings.BalanceRefreshMs = 0;
    ShellSettings.SatBalanceRefreshMs = 0;
    StartWith(OnEu("[balance]\nsat = SPS\nsatlogin = sl\nsatpass = sp\n"));
    EXPECT_FALSE(Form().BalanceRefreshTimer().isActive());
    EXPECT_FALSE(Form().SatBalanceRefreshTimer().isActive());
    Form().Click("Balance0001");
    Form().Click("SatBalance0001");
    for (int I = 0; I < 5; ++I) QCoreApplication::processEvents();
    EXPECT_FALSE(Form().BalanceRefreshTimer().isActive());
    EXPECT_FALSE(Form().SatBalanceRefreshTimer().isActive());
}

// Told once in the balance's own notifier, naming the balance as the menu shows it; not again at
// the next refreshes nor after a restart, again after a balance at or above the threshold.
TEST_F(BalanceRefreshTest, ALowBalanceIsToldOnceUntilOneAtOrAboveIsSeen) {
    ProgramSettings.SetWarnBelow(50000);
    Body = "2600000000";  // 5.2000
    StartWith(OnEu());
    EXPECT_EQ(Counted("notify"), 0);

    struct TStep {
        const char* Body;
        const char* Told;  // the notification's text, or nullptr
    };
    const TStep Steps[] = {
        {"2000000000", "notify The balance is below 5|Balance: 4.0000|"},
        {"1000000000", nullptr},
        {"ERROR", nullptr},
        {"2499975000", nullptr},  // 4.99995 shows as 5.0000: not below
        {"1000000000", "notify The balance is below 5|Balance: 2.0000|"},
    };
    for (const TStep& Step : Steps) {
        Body = Step.Body;
        Events.clear();
        Form().Click("Balance0001");
        for (int I = 0; I < 5; ++I) QCoreApplication::processEvents();
        EXPECT_EQ(Counted("notify"), Step.Told ? 1 : 0) << Step.Body;
        if (Step.Told) {
            EXPECT_TRUE(Saw(Step.Told)) << Step.Body;
        }
    }

    // A restart: what was told is kept.
    Shell.reset();
    Events.clear();
    StartWith(OnEu());
    FallsDue(Form().BalanceRefreshTimer());
    const auto Told = [](const TEvents& Seen) {
        return std::count_if(Seen.begin(), Seen.end(),
                             [](const std::string& E) { return E.starts_with("notify"); });
    };
    EXPECT_EQ(Told(StartupEvents) + Told(Events), 0);
    EXPECT_EQ(ProgramSettings.WarnedBelow(), 50000);
}

// The settings window's threshold is held against the last balance at once, and its refresh's
// minutes start the interval afresh.
TEST_F(BalanceRefreshTest, TheSettingsWindowsChoicesApplyAtOnce) {
    Body = "2000000000";  // 4.0000
    StartWith(OnEu());
    EXPECT_EQ(Counted("notify"), 0);
    Form().Click("Settings1");
    TSettingsWindow* Window = Form().SettingsWindow1();
    ASSERT_NE(Window, nullptr);
    EXPECT_EQ(Window->LowBalance->Edit->text(), "");
    EXPECT_EQ(Window->BalanceRefresh->Count->value(), 30);
    Window->LowBalance->Edit->setText(QStringLiteral("5"));
    Window->BalanceRefresh->Count->setValue(7);
    Window->Buttons->button(QDialogButtonBox::Ok)->click();
    for (int I = 0; I < 5; ++I) QCoreApplication::processEvents();
    EXPECT_EQ(Counted(kLowTitle), 1);
    EXPECT_EQ(ProgramSettings.WarnBelow(), 50000);
    EXPECT_EQ(ProgramSettings.BalanceRefreshMinutes(), 7);
    EXPECT_EQ(Form().BalanceRefreshTimer().interval(), 7 * 60000);
    EXPECT_EQ(Asked(), 0);
}

}  // namespace
}  // namespace nuvaro::test
