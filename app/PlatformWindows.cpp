#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <QGuiApplication>

#include <cstdio>
#include <iostream>
#include <string>

#include "app/Platform.h"
#include "process/DaemonJobLauncher.h"
#include "tray/BalloonNotifier.h"

namespace nuvaro {

namespace {

// Handles are not scarce as descriptors are: the control channel gets its largest limits.
constexpr size_t kHandleBudget = 16384;

bool Redirected(DWORD Stream) {
    const HANDLE Handle = GetStdHandle(Stream);
    return Handle != nullptr && Handle != INVALID_HANDLE_VALUE;
}

}  // namespace

void PrepareOutput() {
    const bool Out = Redirected(STD_OUTPUT_HANDLE);
    const bool Err = Redirected(STD_ERROR_HANDLE);
    if (!(Out && Err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!Out) std::freopen("CONOUT$", "w", stdout);
        if (!Err) std::freopen("CONOUT$", "w", stderr);
    }
    // --check-config writes the exact bytes of a configuration file, CR LF included.
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}

void TellUser(const std::string& Text) {
    if (Redirected(STD_ERROR_HANDLE)) {
        std::cerr << Text << '\n';
        return;
    }
    const QString Wide = QString::fromStdString(Text);
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(Wide.utf16()), L"Nuvaro shell",
                MB_OK | MB_ICONINFORMATION);
}

TControlLimits PrepareControlLimits() {
    return ControlLimitsFor(kHandleBudget);
}

// Paths stay in the ANSI code page, as the daemon's start (CreateProcessA) takes them.
std::string InstalledDaemon() {
    char Self[MAX_PATH];
    const DWORD Length = GetModuleFileNameA(nullptr, Self, MAX_PATH);
    if (Length == 0 || Length >= MAX_PATH) return {};
    const std::string Program(Self, Length);
    const size_t Slash = Program.find_last_of("\\/");
    if (Slash == std::string::npos) return {};
    std::string Daemon = NUVARO_INSTALLED_DAEMON;
    if (Daemon.rfind("./", 0) == 0) Daemon.erase(0, 2);
    return Program.substr(0, Slash + 1) + Daemon;
}

std::unique_ptr<IDaemonLauncher> MakeDaemonLauncher(const std::string& Path) {
    return std::make_unique<TDaemonJobLauncher>(Path);
}

std::unique_ptr<INotifier> MakeNotifier(TBalloon Balloon) {
    auto Notifier = std::make_unique<TBalloonNotifier>();
    Notifier->SetShow(std::move(Balloon));
    return Notifier;
}

// The session's end reaches a program of the notification area as Qt's request to save its
// state; the daemon goes with the shell then, as after "ShutDown".
std::unique_ptr<QObject> WatchForEnd(std::function<void()> Ended) {
    auto Watcher = std::make_unique<QObject>();
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, Watcher.get(),
                     [Ended = std::move(Ended)] { Ended(); });
    return Watcher;
}

}  // namespace nuvaro
