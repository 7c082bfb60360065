#include "shell/DaemonProcess.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace nuvaro {

namespace {

// The nice value that stands for a high-priority process; raised only as far as RLIMIT_NICE or
// the privileges allow.
constexpr int kHighPriorityNice = -10;

void WaitFor(pid_t Pid) {
    while (waitpid(Pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Runs in the forked child: only async-signal-safe calls until exec.
[[noreturn]] void Fail(int ErrorFd, int Code) {
    ssize_t Ignored = write(ErrorFd, &Code, sizeof Code);
    (void)Ignored;
    _exit(127);
}

void RaisePriority() {
    errno = 0;
    const int Current = getpriority(PRIO_PROCESS, 0);
    if (errno != 0 || Current <= kHighPriorityNice) return;
    if (setpriority(PRIO_PROCESS, 0, kHighPriorityNice) == 0) return;
    // Without the privilege, RLIMIT_NICE may still allow part of the way; else the daemon runs at
    // the shell's priority.
    rlimit Limit{};
    if (getrlimit(RLIMIT_NICE, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY) return;
    const int Lowest = 20 - static_cast<int>(Limit.rlim_cur);
    if (Lowest < Current) setpriority(PRIO_PROCESS, 0, Lowest);
}

[[noreturn]] void RunChild(const char* Path, char* const* Argv, pid_t Shell, int ErrorFd) {
    // The daemon never outlives the shell, not even when the shell is killed; a shell that died
    // before this point would never see the signal, hence the check after it.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) Fail(ErrorFd, errno);
    if (getppid() != Shell) _exit(127);

    if (ErrorFd < 3) {
        ErrorFd = fcntl(ErrorFd, F_DUPFD_CLOEXEC, 3);
        if (ErrorFd < 0) _exit(127);
    }
    sigset_t None;
    sigemptyset(&None);
    sigprocmask(SIG_SETMASK, &None, nullptr);
    struct sigaction Default {};
    Default.sa_handler = SIG_DFL;
    for (int Signal = 1; Signal < NSIG; ++Signal) sigaction(Signal, &Default, nullptr);

    const int Null = open("/dev/null", O_RDWR);
    if (Null < 0) Fail(ErrorFd, errno);
    for (int Stream = 0; Stream < 3; ++Stream)
        if (dup2(Null, Stream) < 0) Fail(ErrorFd, errno);
    if (Null > 2) close(Null);
    // Every other descriptor closes on exec, the error pipe with them.
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) Fail(ErrorFd, errno);

    RaisePriority();
    execv(Path, Argv);
    Fail(ErrorFd, errno);
}

}  // namespace

TDaemonProcess::TDaemonProcess(std::string DaemonPath) : Path(std::move(DaemonPath)) {}

TDaemonProcess::~TDaemonProcess() {
    Stop();
}

bool TDaemonProcess::Start() {
    Stop();
    int Pipe[2];
    if (pipe2(Pipe, O_CLOEXEC) != 0) {
        Error = errno;
        return false;
    }
    // Everything the child needs is prepared before fork: it must not allocate.
    std::string Program = Path;
    char* Argv[] = {Program.data(), nullptr};
    const pid_t Shell = getpid();
    const pid_t Child = fork();
    if (Child < 0) {
        Error = errno;
        close(Pipe[0]);
        close(Pipe[1]);
        return false;
    }
    if (Child == 0) RunChild(Program.c_str(), Argv, Shell, Pipe[1]);

    close(Pipe[1]);
    int ChildError = 0;
    ssize_t Got;
    do {
        Got = read(Pipe[0], &ChildError, sizeof ChildError);
    } while (Got < 0 && errno == EINTR);
    close(Pipe[0]);
    if (Got != 0) {
        // The exec failed (or the child could not report why): reap it, nothing runs.
        WaitFor(Child);
        Error = Got == sizeof ChildError ? ChildError : EIO;
        return false;
    }
    ChildPid = Child;
    PidFd = static_cast<int>(syscall(SYS_pidfd_open, Child, 0));
    Error = 0;
    return true;
}

void TDaemonProcess::Stop() {
    if (ChildPid <= 0) return;
    // The child is not reaped yet, so its pid cannot belong to another process.
    kill(ChildPid, SIGKILL);
    WaitFor(ChildPid);
    Forget();
}

bool TDaemonProcess::ReapIfExited() {
    if (ChildPid <= 0) return false;
    pid_t Reaped;
    do {
        Reaped = waitpid(ChildPid, nullptr, WNOHANG);
    } while (Reaped < 0 && errno == EINTR);
    if (Reaped != ChildPid) return false;
    Forget();
    return true;
}

void TDaemonProcess::Forget() {
    if (PidFd >= 0) close(PidFd);
    PidFd = -1;
    ChildPid = 0;
}

}  // namespace nuvaro
