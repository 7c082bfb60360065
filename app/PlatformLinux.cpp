#include <dlfcn.h>
#include <sys/resource.h>

#include <QDBusConnection>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "app/Platform.h"
#include "control/CommandLine.h"
#include "eventloop/HttpModule.h"
#include "eventloop/SignalWatcher.h"
#include "process/DaemonLauncher.h"
#include "shell/ShellForm.h"
#include "sysproxy/GnomeModule.h"
#include "sysproxy/ProxyRecord.h"
#include "tray/DesktopNotifier.h"

namespace nuvaro {

namespace {

// Every connection of the control channel holds a descriptor: the soft limit, often 1024, is
// raised to the hard one. Returns the limit the shell then has.
size_t RaiseDescriptorLimit() {
    rlimit Limit{};
    if (getrlimit(RLIMIT_NOFILE, &Limit) != 0) return 1024;
    if (Limit.rlim_cur < Limit.rlim_max) {
        // Kept because the next line overwrites it: with soft 1024 and hard 4096 the result is
        // 4096, or 1024 again if setrlimit refuses.
        const rlim_t Soft = Limit.rlim_cur;
        Limit.rlim_cur = Limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &Limit) != 0) Limit.rlim_cur = Soft;
    }
    return static_cast<size_t>(Limit.rlim_cur);
}

std::filesystem::path ProgramDir() {
    std::error_code Error;
    return std::filesystem::read_symlink("/proc/self/exe", Error).parent_path();
}

}  // namespace

void PrepareOutput() {}

void TellUser(const std::string& Text) {
    std::cerr << Text << '\n';
}

TControlLimits PrepareControlLimits() {
    return ControlLimitsFor(RaiseDescriptorLimit());
}

std::string InstalledDaemon() {
    const std::filesystem::path Dir = ProgramDir();
    if (Dir.empty()) return {};
    return (Dir / NUVARO_INSTALLED_DAEMON).lexically_normal().string();
}

namespace {

// A module of the program beside it, else beside the installed daemon; loaded for the rest of the
// run (what it makes lives on its code), a second time at once. Why says why not.
void* OpenModule(const std::filesystem::path& Dir, const char* File, std::string& Why) {
    for (const std::filesystem::path& Place :
         {Dir / File, (Dir / NUVARO_INSTALLED_MODULE_DIR / File).lexically_normal()}) {
        if (void* Module = dlopen(Place.c_str(), RTLD_NOW | RTLD_LOCAL)) return Module;
        Why = dlerror();
    }
    return nullptr;
}

// The entry of File's module, raising std::runtime_error (What names the module) without one.
void* ModuleEntry(const char* File, const char* Entry, const char* What) {
    std::string Why;
    void* Module = OpenModule(ProgramDir(), File, Why);
    if (Module == nullptr)
        throw std::runtime_error(std::string(What) + " cannot be loaded: " + Why);
    void* Found = dlsym(Module, Entry);
    if (Found == nullptr) throw std::runtime_error(std::string(What) + " has no " + Entry);
    return Found;
}

}  // namespace

void LoadHttp() {
    std::string Ignored;
    OpenModule(ProgramDir(), kHttpModuleFile, Ignored);
}

std::unique_ptr<IAsyncHttp> MakeHttp(long TimeoutSeconds) {
    const auto Make = reinterpret_cast<THttpModuleEntry>(
        ModuleEntry(kHttpModuleFile, kHttpModuleEntry, "the program's HTTP module"));
    return std::unique_ptr<IAsyncHttp>(Make(TimeoutSeconds, ProgramDir().c_str()));
}

std::unique_ptr<IProxyBackend> MakeGnomeProxyBackend() {
    const auto Make = reinterpret_cast<TGnomeModuleEntry>(
        ModuleEntry(kGnomeModuleFile, kGnomeModuleEntry, "the program's GNOME proxy module"));
    return std::unique_ptr<IProxyBackend>(Make());
}

std::unique_ptr<IDaemonLauncher> MakeDaemonLauncher(const std::string& Path) {
    // A shell that is killed leaves the desktop's proxy pointed at the daemon that its guard then
    // ends: the guard starts the shell's own program, the same file even when it was replaced
    // since, to put the setting back at once.
    TShellEndCommand PutBackProxy{
        "/proc/self/exe", {"nuvaro_shell", kRestoreProxyOption}, kProxyRecordFile};
    return std::make_unique<TDaemonLauncher>(Path, /*UsePidFd=*/true, std::move(PutBackProxy));
}

void WatchShellEnd() {}

bool WaitForShellEnd(const std::string& /*Handle*/) {
    return false;
}

std::unique_ptr<INotifier> MakeNotifier(TBalloon Balloon) {
    auto Notifier = std::make_unique<TDesktopNotifier>(
        QDBusConnection::sessionBus(), QStringLiteral("Nuvaro shell"),
        QStringLiteral("nuvaro-shell"), QStringLiteral("nuvaro-shell"));
    Notifier->SetFallback(std::move(Balloon));
    return Notifier;
}

std::unique_ptr<QObject> WatchForEnd(std::function<void()> Ended) {
    auto Watcher = std::make_unique<TSignalWatcher>();
    // With the watcher as context too, destroying it drops the connection and the stored Ended.
    QObject::connect(Watcher.get(), &TSignalWatcher::Received, Watcher.get(),
                     [Ended = std::move(Ended)] { Ended(); });
    return Watcher;
}

}  // namespace nuvaro
