// The entry point: the command line, the settings and the application object, wired together.
#include <QApplication>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/Platform.h"
#include "builtin/Settings.h"
#include "control/CommandLine.h"
#include "control/ControlPath.h"
#include "control/ControlServer.h"
#include "eventloop/LazyHttp.h"
#include "eventloop/TimerSleeper.h"
#include "history/HistoryFormat.h"
#include "i18n/Translations.h"
#include "shell/MessageBoxes.h"
#include "shell/ShellForm.h"
#include "sysproxy/ProxyRecord.h"
#include "tray/Icons.h"
#include "tray/PopupMenu.h"
#include "user/Autostart.h"
#include "user/WorkFolder.h"

namespace {

using namespace nuvaro;

const char* GetEnv(const char* Name) {
    return std::getenv(Name);
}

// The program's settings file; where the system names no folder for it, settings last one run.
QString ProgramSettingsPath(const TEnvFn& Env) {
    try {
        return QString::fromStdString(ProgramSettingsFile(Env));
    } catch (const std::exception&) {
        return {};
    }
}

// The program's name, and the picture and desktop entry that its windows show in the title bar
// and the taskbar.
void NameApplication() {
    QApplication::setApplicationName("nuvaro_shell");
    QApplication::setWindowIcon(LoadTrayIcon(IdleIconName));
    QGuiApplication::setDesktopFileName(QStringLiteral("nuvaro-shell"));
}

// A tray started from the menu or with the session has nobody who reads its standard error: a
// failure that keeps the user out is also shown in a box.
int ShowStartFailure(int Argc, char** Argv, const std::string& Text) {
    std::cerr << Text << std::endl;
    QApplication App(Argc, Argv);
    NameApplication();
    TMessageBoxes().ShowError(QString::fromStdString(Text));
    return 1;
}

int RunTray(int Argc, char** Argv) {
    const TControlLimits Limits = PrepareControlLimits();
    // Before anything reads a file: every relative path of the shell and the daemon is in here.
    const std::string Folder = ChooseWorkFolder(std::filesystem::current_path().string(), GetEnv);
    PrepareWorkFolder(Folder);
    std::filesystem::current_path(Folder);
    std::vector<TControlPaths> Places;
    try {
        Places = FindControlPaths(GetEnv);
    } catch (const TNoControlPlace& Error) {
        return ShowStartFailure(Argc, Argv, std::string("nuvaro_shell: ") + Error.what());
    }
    const TInstanceLocks Lock(Places);
    if (!Lock.Acquired()) {
        TellUser("nuvaro_shell: the shell already runs");
        return 1;
    }
    WatchShellEnd();
    const TSettings Settings = LoadSettings(GetEnv, InstalledDaemon());

    QApplication App(Argc, Argv);
    NameApplication();
    QApplication::setQuitOnLastWindowClosed(false);

    TLazyHttp Transfers([&Settings] { return MakeHttp(Settings.HttpTimeoutSeconds); }, LoadHttp);
    TMessageBoxes Boxes;
    TTimerSleeper Sleeper;
    const TSteadyClock Clock;
    const std::unique_ptr<IDaemonLauncher> Daemon = MakeDaemonLauncher(Settings.DaemonPath);
    // The form owns the tray icon whose balloon the notifier may need: it is known once made.
    TShellForm* Shown = nullptr;
    const TBalloon Balloon = [&Shown](const QString& Title, const QString& Body) {
        if (Shown != nullptr) Shown->TrayIcon().showMessage(Title, Body);
    };
    const std::unique_ptr<INotifier> Notifier = MakeNotifier(Balloon);
    const std::unique_ptr<INotifier> LimitNotifier = MakeNotifier(Balloon);
    const std::unique_ptr<INotifier> BalanceNotifier = MakeNotifier(Balloon);
    TProgramSettings ProgramSettings(ProgramSettingsPath(GetEnv));
    const TBackendChoice SystemProxy = ChooseProxyBackend(GetEnv, MakeGnomeProxyBackend);
    TTranslations Translations(TTranslations::QtTranslationsFolder());
    TLoopServerProbe ServerProbe;
    TShellForm Form(Settings,
                    {Boxes, Sleeper, *Daemon, Transfers, *Notifier, *LimitNotifier, ProgramSettings,
                     SystemProxy, Translations, Clock, ServerProbe, *BalanceNotifier});
    Shown = &Form;
    QObject::connect(&Form, &TShellForm::Finished, [&Boxes] {
        Boxes.CloseAll();
        // exit(), not quit(): it also ends the loops of open modal boxes.
        QCoreApplication::exit(0);
    });

    TControlServer Control(
        {[&] {
             QString Status = Form.StatusLines();
             for (const QString& Text : Boxes.OpenTexts())
                 Status += "message\t" + StatusField(Text) + '\n';
             return Status;
         },
         [&Form](const QString& Name, std::function<void()> Done) {
             return Form.Click(Name, std::move(Done));
         },
         [&Boxes] { return Boxes.DismissNewest(); },
         [&Form] { return QString::fromStdString(FormatHistory(Form.History())); },
         [&Form](std::function<void(QString)> Done) {
             return Form.ReportServers(std::move(Done));
         }},
        Limits);
    // Listening before start-up: a box that start-up opens can be answered through the channel.
    Control.Listen(QString::fromStdString(Places.front().Socket));

    const std::unique_ptr<QObject> EndWatcher = WatchForEnd([&Form] { Form.ShutDown1Click(); });

    Form.FormCreate();
    return Form.Closing() ? 0 : QApplication::exec();
}

}  // namespace

int main(int Argc, char** Argv) {
    const TCommandLine Line = ParseCommandLine(Argc, Argv);
    // Only a command that prints: the tray program must not live and die with a console.
    if (Line.Mode != TCommandLine::EMode::Tray) PrepareOutput();
    try {
        switch (Line.Mode) {
            case TCommandLine::EMode::Help: {
                // In the system's language; the man page is made from it in the C locale.
                const QCoreApplication App(Argc, Argv);
                TTranslations Translations(TTranslations::QtTranslationsFolder());
                Translations.Apply(SystemLanguage(GetEnv));
                std::cout << HelpText(
                    ChooseWorkFolder(std::filesystem::current_path().string(), GetEnv));
                return 0;
            }
            case TCommandLine::EMode::Version:
                std::cout << VersionText();
                return 0;
            case TCommandLine::EMode::Invalid:
                std::cerr << "nuvaro_shell: " << Line.Error << "\nTry nuvaro_shell --help\n";
                return 2;
            case TCommandLine::EMode::CheckConfig:
                return RunCheckConfig(Line.Argument, std::cout, std::cerr);
            case TCommandLine::EMode::Status:
            case TCommandLine::EMode::Click:
            case TCommandLine::EMode::Dismiss:
            case TCommandLine::EMode::Servers:
                return RunControlCommand(Line, FindControlPaths(GetEnv), std::cout, std::cerr);
            case TCommandLine::EMode::RestoreProxy: {
                if (!Line.Argument.empty() && !WaitForShellEnd(Line.Argument)) {
                    std::cerr << "nuvaro_shell: " << kRestoreProxyOption << ' ' << Line.Argument
                              << ": no process handle of the shell\n";
                    return 2;
                }
                // KDE's backend speaks D-Bus through Qt; there is no tray and no window.
                const QCoreApplication App(Argc, Argv);
                const std::filesystem::path Folder =
                    ChooseWorkFolder(std::filesystem::current_path().string(), GetEnv);
                return RunRestoreProxy((Folder / kProxyRecordFile).string(), GetEnv,
                                       MakeGnomeProxyBackend, std::cerr);
            }
            case TCommandLine::EMode::History:
                return RunHistoryCommand(
                    Line, FindControlPaths(GetEnv),
                    ChooseWorkFolder(std::filesystem::current_path().string(), GetEnv), std::cout,
                    std::cerr);
            case TCommandLine::EMode::Tray:
                // Before any lock, tray or window: a start the user switched off leaves no trace.
                if (Line.BySession && SessionStartSwitchedOff(GetEnv)) return 0;
                return RunTray(Argc, Argv);
        }
    } catch (const std::exception& Error) {
        const std::string Text = std::string("nuvaro_shell: ") + Error.what();
        if (Line.Mode == TCommandLine::EMode::Tray)
            TellUser(Text);
        else
            std::cerr << Text << '\n';
    }
    return 1;
}
