// The entry point: the command line, the settings and the application object, wired together.
#include <sys/resource.h>

#include <QApplication>
#include <QDBusConnection>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>

#include "control/CommandLine.h"
#include "control/ControlPath.h"
#include "control/ControlServer.h"
#include "info/HttpClient.h"
#include "info/Settings.h"
#include "info/WorkFolder.h"
#include "process/DaemonLauncher.h"
#include "shell/EventLoopHttp.h"
#include "shell/MessageBoxes.h"
#include "shell/ShellForm.h"
#include "shell/SignalWatcher.h"
#include "shell/TimerSleeper.h"
#include "tray/DesktopNotifier.h"
#include "tray/PopupMenu.h"

namespace {

using namespace nuvaro;

const char* GetEnv(const char* Name) {
    return std::getenv(Name);
}

// The daemon installed with the program, found from the program's own place, so that an installed
// or unpacked package finds its own.
std::string InstalledDaemon() {
    std::error_code Error;
    const std::filesystem::path Self = std::filesystem::read_symlink("/proc/self/exe", Error);
    if (Error) return {};
    return (Self.parent_path() / NUVARO_INSTALLED_DAEMON).lexically_normal().string();
}

// Every connection of the control channel holds a descriptor: the soft limit, often 1024, is
// raised to the hard one. Returns the limit the shell then has.
size_t RaiseDescriptorLimit() {
    rlimit Limit{};
    if (getrlimit(RLIMIT_NOFILE, &Limit) != 0) return 1024;
    if (Limit.rlim_cur < Limit.rlim_max) {
        const rlim_t Soft = Limit.rlim_cur;
        Limit.rlim_cur = Limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &Limit) != 0) Limit.rlim_cur = Soft;
    }
    return static_cast<size_t>(Limit.rlim_cur);
}

int RunTray(int Argc, char** Argv) {
    const size_t Descriptors = RaiseDescriptorLimit();
    // Before anything reads a file: every relative path of the shell and the daemon is in here.
    const std::string Folder = ChooseWorkFolder(std::filesystem::current_path().string(), GetEnv);
    PrepareWorkFolder(Folder);
    std::filesystem::current_path(Folder);
    const TControlPaths Paths = FindControlPaths(GetEnv("XDG_RUNTIME_DIR"));
    const TInstanceLock Lock(Paths.Lock);
    if (!Lock.Acquired()) {
        std::cerr << "nuvaro_shell: the shell already runs\n";
        return 1;
    }
    const TSettings Settings = LoadSettings(GetEnv, InstalledDaemon());

    QApplication App(Argc, Argv);
    QApplication::setApplicationName("nuvaro_shell");
    QApplication::setQuitOnLastWindowClosed(false);

    TCurlGlobal Curl;
    const char* PathList = GetEnv("PATH");
    THttpClient Http(Settings.HttpTimeoutSeconds,
                     Curl.HasTls() ? FindCaBundle(QApplication::applicationDirPath().toStdString(),
                                                  std::filesystem::current_path().string(),
                                                  PathList ? PathList : "")
                                   : std::string());
    TEventLoopHttp Transfers(Http);
    TMessageBoxes Boxes;
    TTimerSleeper Sleeper;
    TDaemonLauncher Daemon(Settings.DaemonPath);
    TDesktopNotifier Notifier(QDBusConnection::sessionBus(), QStringLiteral("Nuvaro shell"),
                              QStringLiteral("nuvaro-shell"), QStringLiteral("nuvaro-shell"));
    TShellForm Form(Settings, {Boxes, Sleeper, Daemon, Transfers, Notifier});
    Notifier.SetFallback([&Form](const QString& Title, const QString& Body) {
        Form.TrayIcon().showMessage(Title, Body);
    });
    QObject::connect(&Form, &TShellForm::Finished, [&Boxes] {
        Boxes.CloseAll();
        // exit(), not quit(): it also ends the loops of open modal boxes.
        QCoreApplication::exit(0);
    });

    TControlServer Control({[&] {
                                QString Status = Form.StatusLines();
                                for (const QString& Text : Boxes.OpenTexts())
                                    Status += "message\t" + StatusField(Text) + '\n';
                                return Status;
                            },
                            [&Form](const QString& Name, std::function<void()> Done) {
                                return Form.Click(Name, std::move(Done));
                            },
                            [&Boxes] { return Boxes.DismissNewest(); }},
                           ControlLimitsFor(Descriptors));
    // Listening before start-up: a box that start-up opens can be answered through the channel.
    Control.Listen(QString::fromStdString(Paths.Socket));

    TSignalWatcher Signals;
    QObject::connect(&Signals, &TSignalWatcher::Received, &Form,
                     [&Form] { Form.ShutDown1Click(); });

    Form.FormCreate();
    return Form.Closing() ? 0 : QApplication::exec();
}

}  // namespace

int main(int Argc, char** Argv) {
    const TCommandLine Line = ParseCommandLine(Argc, Argv);
    try {
        switch (Line.Mode) {
            case TCommandLine::EMode::Help:
                std::cout << HelpText(
                    ChooseWorkFolder(std::filesystem::current_path().string(), GetEnv));
                return 0;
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
                return RunControlCommand(Line, FindControlPaths(GetEnv("XDG_RUNTIME_DIR")),
                                         std::cout, std::cerr);
            case TCommandLine::EMode::Tray:
                return RunTray(Argc, Argv);
        }
    } catch (const std::exception& Error) {
        std::cerr << "nuvaro_shell: " << Error.what() << '\n';
    }
    return 1;
}
