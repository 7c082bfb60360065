#include "process/DaemonProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>
#include <vector>

#include "process/DaemonGuard.h"
#include "process/Orphans.h"

namespace nuvaro {

namespace {

// How long Stop waits for the guard to end the tree. It takes a few milliseconds; a guard that
// has not ended by then (stopped again by its tree, say) is killed.
constexpr int kGuardStopLimitMs = 200;
// How long Stop waits for the killed guard; only being stuck in the kernel makes it longer, and
// then the guard is reaped by a later call.
constexpr int kGuardKillLimitMs = 200;
// How long the shell spends ending what a killed guard left; SIGKILLed processes end at once
// unless stuck in the kernel, and what is left then is ended by a later call.
constexpr std::chrono::milliseconds kOrphanLimit{200};

// The messages of the guard and the daemon until both have closed the pipe.
struct TStartOutcome {
    pid_t Daemon = 0;
    int Error = 0;
};

TStartOutcome ReadReports(int Fd) {
    TStartOutcome Outcome;
    for (;;) {
        guard::TReport Message;
        const ssize_t Got = read(Fd, &Message, sizeof Message);
        if (Got < 0 && errno == EINTR) continue;
        if (Got == 0) return Outcome;
        if (Got != sizeof Message) {
            Outcome.Error = EIO;
            return Outcome;
        }
        if (Message.Kind == guard::TReport::DaemonPid) Outcome.Daemon = Message.Value;
        if (Message.Kind == guard::TReport::StartError) Outcome.Error = Message.Value;
    }
}

}  // namespace

TDaemonProcess::TDaemonProcess(std::string DaemonPath, bool WithPidFd, TShellEndCommand ShellEnd)
    : Path(std::move(DaemonPath)), UsePidFd(WithPidFd), AtShellEnd(std::move(ShellEnd)) {}

TDaemonProcess::~TDaemonProcess() {
    Stop();
}

bool TDaemonProcess::Start() {
    Stop();
    ReapRetired();
    // Should the guard be killed, the daemon's tree comes to the shell instead of to init.
    if (!orphans::BecomeReaper()) {
        Error = errno;
        return false;
    }
    int Pipe[2];
    if (pipe2(Pipe, O_CLOEXEC) != 0) {
        Error = errno;
        return false;
    }
    // Everything the child needs is prepared before fork: it must not allocate.
    std::string Program = Path;
    char* Argv[] = {Program.data(), nullptr};
    std::vector<std::string> AfterArguments = AtShellEnd.Argv;
    std::vector<char*> AfterArgv;
    for (std::string& Argument : AfterArguments) AfterArgv.push_back(Argument.data());
    AfterArgv.push_back(nullptr);
    const guard::TAfterShell After{
        AtShellEnd.Program.empty() ? nullptr : AtShellEnd.Program.c_str(), AfterArgv.data(),
        AtShellEnd.WhenExists.c_str()};
    const pid_t Shell = getpid();
    // Every signal stays blocked across the fork, so that none of the shell's handlers runs in the
    // child before it has put them back to their defaults.
    sigset_t All;
    sigset_t Previous;
    sigfillset(&All);
    pthread_sigmask(SIG_SETMASK, &All, &Previous);
    const pid_t Guard = fork();
    if (Guard == 0) guard::RunGuard(Program.c_str(), Argv, Shell, Pipe[1], After);
    const int ForkError = errno;
    pthread_sigmask(SIG_SETMASK, &Previous, nullptr);
    close(Pipe[1]);
    if (Guard < 0) {
        close(Pipe[0]);
        Error = ForkError;
        return false;
    }

    const TStartOutcome Outcome = ReadReports(Pipe[0]);
    close(Pipe[0]);
    GuardPid = Guard;
    // The guard is not reaped yet: its entry in /proc is its own.
    GuardStart = orphans::StartTime(Guard).value_or(0);
    if (Outcome.Error != 0 || Outcome.Daemon <= 0) {
        // Nothing runs: the guard ends once its daemon has, or at once when it never started one.
        Stop();
        Error = Outcome.Error != 0 ? Outcome.Error : EIO;
        return false;
    }
    DaemonPid = Outcome.Daemon;
    PidFd = UsePidFd ? static_cast<int>(syscall(SYS_pidfd_open, Guard, 0)) : -1;
    Error = 0;
    return true;
}

void TDaemonProcess::Stop() {
    if (GuardPid <= 0) return;
    // The guard is not reaped yet, so its pid cannot belong to another process. On SIGTERM it
    // kills the tree with SIGKILL, reaps it and ends; a guard that the daemon stopped would keep
    // the SIGTERM pending for good without the SIGCONT.
    kill(GuardPid, SIGCONT);
    kill(GuardPid, SIGTERM);
    bool Ended = WaitForGuard(kGuardStopLimitMs);
    if (!Ended) {
        // SIGKILL ends even a stopped guard, and its tree is killed at once as well: a guard
        // that cannot get the processor (its tree runs at a higher priority) may take long to
        // end. What is left comes to the shell, which ends it below.
        orphans::KillTree(GuardPid);
        Ended = WaitForGuard(kGuardKillLimitMs);
    }
    const TGuard Guard{GuardPid, GuardStart};
    Forget();
    if (Ended)
        EndOrphansOf(Guard.Start);
    else
        Retired.push_back(Guard);
}

void TDaemonProcess::ReapRetired() {
    std::vector<unsigned long long> Reaped;
    std::erase_if(Retired, [&Reaped](const TGuard& Guard) {
        if (waitpid(Guard.Pid, nullptr, WNOHANG) == 0) return false;
        Reaped.push_back(Guard.Start);
        return true;
    });
    for (const unsigned long long Start : Reaped) EndOrphansOf(Start);
    if (OrphansSince) EndOrphansOf(*OrphansSince);
}

void TDaemonProcess::EndOrphansOf(unsigned long long Start) {
    // The guards still held keep their trees; everything else this process was left by a guard
    // that started at Start or later is what remains of that guard's tree.
    std::vector<pid_t> Keep;
    if (GuardPid > 0) Keep.push_back(GuardPid);
    for (const TGuard& Guard : Retired) Keep.push_back(Guard.Pid);
    const unsigned long long Since = OrphansSince ? std::min(*OrphansSince, Start) : Start;
    if (orphans::EndOrphans(Since, Keep, kOrphanLimit))
        OrphansSince.reset();
    else
        OrphansSince = Since;
}

bool TDaemonProcess::WaitForGuard(int Milliseconds) {
    using Clock = std::chrono::steady_clock;
    const auto Deadline = Clock::now() + std::chrono::milliseconds(Milliseconds);
    for (;;) {
        pid_t Reaped;
        do {
            Reaped = waitpid(GuardPid, nullptr, WNOHANG);
        } while (Reaped < 0 && errno == EINTR);
        if (Reaped == GuardPid) return true;
        const auto Left =
            std::chrono::ceil<std::chrono::milliseconds>(Deadline - Clock::now()).count();
        if (Left <= 0) return false;
        // Without a pidfd, the wait goes in short steps.
        pollfd Ended{PidFd, POLLIN, 0};
        poll(&Ended, 1, PidFd >= 0 ? static_cast<int>(Left) : 1);
    }
}

bool TDaemonProcess::ReapIfExited() {
    ReapRetired();
    if (GuardPid <= 0) return false;
    pid_t Reaped;
    int Status = 0;
    do {
        Reaped = waitpid(GuardPid, &Status, WNOHANG);
    } while (Reaped < 0 && errno == EINTR);
    if (Reaped != GuardPid) return false;
    const unsigned long long Start = GuardStart;
    Exit = WIFSIGNALED(Status) ? TDaemonExit{true, WTERMSIG(Status)}
                               : TDaemonExit{false, WEXITSTATUS(Status)};
    Forget();
    EndOrphansOf(Start);
    return true;
}

void TDaemonProcess::Forget() {
    if (PidFd >= 0) close(PidFd);
    PidFd = -1;
    GuardPid = 0;
    GuardStart = 0;
    DaemonPid = 0;
}

}  // namespace nuvaro
