#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <QGuiApplication>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/Platform.h"
#include "control/CommandLine.h"
#include "eventloop/LoopHttp.h"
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

std::unique_ptr<IAsyncHttp> MakeHttp(long TimeoutSeconds) {
    return MakeLoopHttp(TimeoutSeconds, QGuiApplication::applicationDirPath().toStdString());
}

void LoadHttp() {}

std::unique_ptr<IProxyBackend> MakeGnomeProxyBackend() {
    throw std::runtime_error("GNOME's proxy settings are not kept on Windows");
}

void WatchShellEnd() {
    wchar_t Self[MAX_PATH];
    const DWORD Length = GetModuleFileNameW(nullptr, Self, MAX_PATH);
    if (Length == 0 || Length >= MAX_PATH) return;
    // All the watcher can do with the shell is wait for its end and know that it is a process.
    HANDLE Shell = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &Shell,
                         SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, TRUE, 0))
        return;
    // Only the path, the option and a number, the path quoted as a file name cannot hold quotes.
    const std::string_view Option = kRestoreProxyOption;
    std::wstring Line = L"\"" + std::wstring(Self, Length) + L"\" " +
                        std::wstring(Option.begin(), Option.end()) + L" " +
                        std::to_wstring(reinterpret_cast<std::uintptr_t>(Shell));
    // That handle is the only one the watcher inherits.
    SIZE_T Size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &Size);
    std::vector<char> AttributeBytes(Size);
    const auto Attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(AttributeBytes.data());
    if (InitializeProcThreadAttributeList(Attributes, 1, 0, &Size)) {
        STARTUPINFOEXW Startup{};
        Startup.StartupInfo.cb = sizeof Startup;
        Startup.lpAttributeList = Attributes;
        PROCESS_INFORMATION Started{};
        // Out of a job the shell may run in, where the job lets it go, so that the job's end
        // does not take the watcher along with the shell.
        const auto Start = [&](DWORD Breakaway) {
            return CreateProcessW(Self, Line.data(), nullptr, nullptr, TRUE,
                                  EXTENDED_STARTUPINFO_PRESENT | CREATE_NO_WINDOW | Breakaway,
                                  nullptr, nullptr, &Startup.StartupInfo, &Started) != 0;
        };
        if (UpdateProcThreadAttribute(Attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &Shell,
                                      sizeof Shell, nullptr, nullptr) &&
            (Start(CREATE_BREAKAWAY_FROM_JOB) || Start(0))) {
            CloseHandle(Started.hThread);
            CloseHandle(Started.hProcess);
        }
        DeleteProcThreadAttributeList(Attributes);
    }
    // Without a watcher, the next start puts the setting back, as it always did.
    CloseHandle(Shell);
}

bool WaitForShellEnd(const std::string& Handle) {
    std::uintptr_t Value = 0;
    const char* const End = Handle.data() + Handle.size();
    const auto [Stop, Error] = std::from_chars(Handle.data(), End, Value);
    if (Error != std::errc() || Stop != End) return false;
    const HANDLE Shell = reinterpret_cast<HANDLE>(Value);
    if (GetProcessId(Shell) == 0) return false;
    WaitForSingleObject(Shell, INFINITE);
    CloseHandle(Shell);
    return true;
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
