#include "tray/ShellRun.h"

#include <filesystem>
#include <stdexcept>

namespace nuvaro {

namespace fs = std::filesystem;

const char* const kServerAddresses[5] = {"192.0.2.1", "192.0.2.2", "192.0.2.3", "192.0.2.4",
                                         "192.0.2.5"};

std::string TBuild::Shell() {
    return NUVARO_SHELL_BIN;
}
std::string TBuild::Daemon() {
    return NUVARO_DAEMON_BIN;
}
std::string TBuild::Sites() {
    return NUVARO_SITES_BIN;
}
std::string TBuild::CaBundle() {
    return NUVARO_CA_BUNDLE;
}
std::string TBuild::ArtifactDir() {
    return NUVARO_ARTIFACT_DIR;
}

TShellRun::TShellRun(const std::string& WorkDir, const TEnv& Env)
    : WorkDir_(WorkDir), Runtime_(std::make_unique<TTempDir>("nuvaro-tray-run")) {
    fs::remove_all(WorkDir_);
    fs::create_directories(WorkDir_);
    TEnv Overrides = Env;
    Overrides["XDG_RUNTIME_DIR"] = Runtime_->Path();
    // The program's settings stay the run's own, never the user's, unless a test names a folder.
    if (Env.count("XDG_CONFIG_HOME") == 0)
        Overrides["XDG_CONFIG_HOME"] = Runtime_->Path() + "/config";
    // Qt wants a UTF-8 locale; C.UTF-8 also makes "." the decimal separator the tests expect,
    // unless a test names the locale its shell runs in.
    if (Env.count("LANG") == 0) {
        Overrides["LC_ALL"] = "C.UTF-8";
        Overrides["LANG"] = "C.UTF-8";
    }
    if (Env.count("QT_QPA_PLATFORM") == 0) Overrides["QT_QPA_PLATFORM"] = "xcb";
    Overrides["NO_AT_BRIDGE"] = "1";
    Env_ = InheritedEnv(Overrides);
}

TShellRun::~TShellRun() {
    // This runs before the members are destroyed, so the shell is stopped before Runtime_ removes
    // its directory.
    Shell_.Stop(std::chrono::seconds(10));
}

void TShellRun::Start() {
    TSpawn Spawn;
    Spawn.Argv = {TBuild::Shell()};
    Spawn.Env = Env_;
    Spawn.WorkDir = WorkDir_;
    Spawn.StdoutPath = PathOf("shell.out");
    Spawn.StderrPath = PathOf("shell.err");
    Shell_ = TProcess(Spawn);
}

// The poll also ends when the shell has died, so a crash does not use up Limit; the closing
// Running() then makes the result false.
bool TShellRun::WaitReady(std::chrono::milliseconds Limit) {
    // The channel answers at once; a click on a separator runs in its turn, after start-up.
    return WaitUntil([this] { return !Shell_.Running() || Command({"--status"}).ExitCode == 0; },
                     Limit) &&
           Command({"--click", "N5"}, Limit).ExitCode == 0 && Shell_.Running();
}

TRunResult TShellRun::Command(const std::vector<std::string>& Args,
                              std::chrono::milliseconds Limit) const {
    TSpawn Spawn;
    Spawn.Argv = {TBuild::Shell()};
    Spawn.Argv.insert(Spawn.Argv.end(), Args.begin(), Args.end());
    Spawn.Env = Env_;
    Spawn.WorkDir = WorkDir_;
    return RunCommand(Spawn, Limit);
}

TStatus TShellRun::Status() const {
    TRunResult R = Command({"--status"});
    if (R.ExitCode != 0)
        throw std::runtime_error("--status failed (" + std::to_string(R.ExitCode) + "): " + R.Err);
    return ParseStatus(R.Out);
}

TStatus TShellRun::Click(const std::string& Name) const {
    TRunResult R = Command({"--click", Name});
    if (R.ExitCode != 0)
        throw std::runtime_error("--click " + Name + " failed (" + std::to_string(R.ExitCode) +
                                 "): " + R.Err);
    return ParseStatus(R.Out);
}

bool TShellRun::Dismiss() const {
    return Command({"--dismiss"}).ExitCode == 0;
}

// Unlike in Status(), a failed command just means another poll. Last is stored before Condition
// sees it, so after a timeout it holds the newest parsed answer, or the caller's value if there
// was none.
bool TShellRun::WaitStatus(const std::function<bool(const TStatus&)>& Condition, TStatus& Last,
                           std::chrono::milliseconds Limit) const {
    return WaitUntil(
        [&] {
            TRunResult R = Command({"--status"});
            if (R.ExitCode != 0) return false;
            Last = ParseStatus(R.Out);
            return Condition(Last);
        },
        Limit);
}

std::vector<pid_t> TShellRun::DaemonPids() const {
    std::vector<pid_t> Daemons;
    if (!Shell_.Started()) return Daemons;
    std::error_code Ec;
    auto It = Env_.find("NUVARO_DAEMON");
    fs::path Daemon = It != Env_.end() ? fs::path(It->second) : fs::path(PathOf("nuvaro_daemon"));
    // The shell runs in WorkDir_, so a relative setting is resolved from there, not from the
    // test's directory.
    if (Daemon.is_relative()) Daemon = fs::path(WorkDir_) / Daemon;
    // The exe link in /proc has symbolic links resolved, so the wanted path needs the same form to
    // compare equal.
    const fs::path Wanted = fs::weakly_canonical(Daemon, Ec);
    // The daemon runs under a guard, a child of the shell.
    for (pid_t Guard : ChildrenOf(Shell_.Pid()))
        for (pid_t Child : ChildrenOf(Guard))
            if (fs::path(ProcessExe(Child)) == Wanted) Daemons.push_back(Child);
    return Daemons;
}

std::string TShellRun::Diagnostics() const {
    std::string Err = ReadFile(PathOf("shell.err"));
    constexpr size_t kTail = 4000;
    // An output of 4100 bytes becomes "..." and its last 4000.
    if (Err.size() > kTail) Err = "..." + Err.substr(Err.size() - kTail);
    return "shell stderr (" + PathOf("shell.err") + "):\n" + Err;
}

}  // namespace nuvaro
