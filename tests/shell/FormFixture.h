#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "builtin/Settings.h"
#include "daemonlog/TrafficLog.h"
#include "setup/OKRightDlg.h"
#include "shell/ShellForm.h"
#include "support/TempDir.h"
#include "tests/shell/Fakes.h"

namespace nuvaro::test {

// Known-server addresses of the tests; nothing is ever contacted through the fakes.
inline constexpr const char* kEu = "192.0.2.1";
inline constexpr const char* kRuM10 = "192.0.2.2";
inline constexpr const char* kUa = "192.0.2.4";
inline constexpr const char* kUsa = "192.0.2.5";

// A remote section; Locals are appended as [local] sections naming it.
inline std::string Remote(const std::string& Name, const std::string& Host,
                          const std::string& Extra = "") {
    return "[remote]\nname = " + Name + "\nserver = " + Host +
           ":2002\nlogin = user\npasswd = secret\nspeed_in = 16000:25000\nspeed_out = 1000:4000\n" +
           Extra;
}

inline std::string Local(const std::string& RemoteName, const std::string& Port,
                         const std::string& Service) {
    return "[local]\nremote = " + RemoteName + "\nport = " + Port + "\n" + Service + "\n";
}

inline const char* kServer = "[server]\nport = 2002\nlog = client.log\n";

// An accounting line of today with these four counts ("compIn:compOut:rawIn:rawOut").
inline std::string TodayLine(const std::string& Fields) {
    const TDate Today = LocalToday();
    char Date[16];
    std::snprintf(Date, sizeof Date, "%02d/%02d/%02d", Today.Day, Today.Month, Today.Year % 100);
    return std::string("[") + Date + " 12:00:00] ACCT: a:b:" + Fields + "\n";
}

// Runs Act on the first-run dialog once it is open.
inline void WhenDialogOpens(std::function<void(TOKRightDlg&)> Act) {
    QTimer::singleShot(0, [Act] {
        auto* Dialog = qobject_cast<TOKRightDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        Act(*Dialog);
    });
}

// The timer falls due a few times, the event loop running meanwhile; it keeps its interval, and
// one that was stopped stays stopped.
inline void FallsDue(QTimer& Timer) {
    const int Interval = Timer.interval();
    const bool Active = Timer.isActive();
    Timer.start(0);
    for (int I = 0; I < 5; ++I) QCoreApplication::processEvents();
    Timer.setInterval(Interval);
    if (!Active) Timer.stop();
}

// A shell over fakes, working in a fresh directory of its own.
class FormTest : public ::testing::Test {
protected:
    FormTest() : Previous(std::filesystem::current_path()) {
        std::filesystem::current_path(Dir.Path);
    }
    ~FormTest() override { std::filesystem::current_path(Previous); }

    TShellForm& Form() {
        if (!Shell)
            Shell = std::make_unique<TShellForm>(
                ShellSettings, TShellSeams{Messages, Sleeper, Daemon, Http, Notifier, LimitNotifier,
                                           ProgramSettings, SystemProxy, Translations, Clock,
                                           ServerProbe, BalanceNotifier});
        return *Shell;
    }

    // Writes the file, creates the shell and runs start-up; the events of start-up are kept
    // apart from what the test does next.
    void StartWith(const std::string& ConfigText, const std::string& FileName = "nuvaro.conf") {
        if (!ConfigText.empty()) Dir.Write(FileName, ConfigText);
        Form().FormCreate();
        StartupEvents = Events;
        Events.clear();
    }

    bool Checked(const char* Name) { return Form().Item(Name)->isChecked(); }
    QString Caption(const char* Name) { return TPopupMenu::Caption(Form().Item(Name)); }

    // The names of the checked items among these.
    std::vector<std::string> CheckedOf(std::initializer_list<const char*> Names) {
        std::vector<std::string> Result;
        for (const char* Name : Names)
            if (Checked(Name)) Result.emplace_back(Name);
        return Result;
    }

    bool Saw(const std::string& Event) const {
        return std::find(Events.begin(), Events.end(), Event) != Events.end();
    }

    std::string Read(const std::string& Name) const { return TTempDir::Read(Dir.File(Name)); }

    TTempDir Dir;
    std::filesystem::path Previous;
    // The built-in values the shell is made with; a test may change them before Form().
    TSettings ShellSettings = LoadSettings([](const char*) -> const char* { return nullptr; });
    TEvents Events;
    TEvents StartupEvents;
    TFakeMessages Messages{Events};
    TFakeSleeper Sleeper{Events};
    TFakeDaemon Daemon{Events};
    TFakeAsyncHttp Http{Events};
    TFakeNotifier Notifier{Events};
    TFakeNotifier LimitNotifier{Events};
    TFakeNotifier BalanceNotifier{Events};
    TFakeClock Clock;
    TFakeServerProbe ServerProbe{Events};
    TProgramSettings ProgramSettings{QString()};
    TBackendChoice SystemProxy{nullptr, "no desktop proxy in these tests"};
    TTranslations Translations{QString(), QStringLiteral(NUVARO_QM_DIR)};
    std::unique_ptr<TShellForm> Shell;
};

}  // namespace nuvaro::test
