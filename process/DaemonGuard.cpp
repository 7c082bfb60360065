#include "process/DaemonGuard.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace nuvaro::guard {

namespace {

// The nice value that stands for a high-priority process; raised only as far as RLIMIT_NICE or
// the privileges allow.
constexpr int kHighPriorityNice = -10;

void Report(int Fd, TReport::EKind Kind, int Value) {
    const TReport Message{Kind, Value};
    ssize_t Ignored = write(Fd, &Message, sizeof Message);
    (void)Ignored;
}

[[noreturn]] void Fail(int ReportFd, int Code) {
    Report(ReportFd, TReport::StartError, Code);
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

// GoFd ends once the guard has reported and closed its end of the report pipe.
[[noreturn]] void RunDaemon(const char* Path, char* const* Argv, pid_t Guard, int ReportFd,
                            int GoFd) {
    // A guard that is killed takes the daemon with it; one that died before this point would
    // never send the signal, hence the check after it.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) Fail(ReportFd, errno);
    if (getppid() != Guard) _exit(127);
    char Byte = 0;
    while (read(GoFd, &Byte, 1) < 0 && errno == EINTR) {
    }
    close(GoFd);
    sigset_t None;
    sigemptyset(&None);
    sigprocmask(SIG_SETMASK, &None, nullptr);
    RaisePriority();
    // The report pipe closes on exec: the shell reads its end as a successful start.
    execv(Path, Argv);
    Fail(ReportFd, errno);
}

// Decimal digits to a pid; 0 when Text is anything else.
pid_t ParsePid(const char* Text) {
    pid_t Pid = 0;
    for (; *Text != '\0'; ++Text) {
        if (*Text < '0' || *Text > '9' || Pid > 100000000) return 0;
        Pid = Pid * 10 + (*Text - '0');
    }
    return Pid;
}

// The parent's pid from /proc/<Name>/stat; 0 when the process is gone or the line unreadable.
pid_t ParentOf(const char* Name) {
    char Path[64] = "/proc/";
    size_t Length = 6;
    for (const char* C = Name; *C != '\0' && Length < 48; ++C) Path[Length++] = *C;
    for (const char* C = "/stat"; *C != '\0'; ++C) Path[Length++] = *C;
    Path[Length] = '\0';
    const int Fd = open(Path, O_RDONLY | O_CLOEXEC);
    if (Fd < 0) return 0;
    char Line[512];
    const ssize_t Got = read(Fd, Line, sizeof Line - 1);
    close(Fd);
    if (Got <= 0) return 0;
    // "pid (name) state ppid ...": the name may hold anything, so its end is the last ')'; the
    // fields behind it are numbers and one letter.
    ssize_t Close = Got - 1;
    while (Close >= 0 && Line[Close] != ')') --Close;
    if (Close < 0 || Close + 4 >= Got) return 0;
    pid_t Parent = 0;
    for (ssize_t I = Close + 4; I < Got && Line[I] >= '0' && Line[I] <= '9'; ++I)
        Parent = Parent * 10 + (Line[I] - '0');
    return Parent;
}

// SIGKILL to every child of this process found in /proc, for kernels without the list of
// children; reading every process's stat makes it much slower.
void KillChildrenFoundInProc() {
    const pid_t Self = getpid();
    const int Dir = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Dir < 0) return;
    alignas(8) char Entries[4096];
    for (;;) {
        const ssize_t Got = getdents64(Dir, Entries, sizeof Entries);
        if (Got <= 0) break;
        for (ssize_t At = 0; At < Got;) {
            const auto* Entry = reinterpret_cast<const dirent64*>(Entries + At);
            At += Entry->d_reclen;
            const pid_t Pid = ParsePid(Entry->d_name);
            if (Pid > 0 && Pid != Self && ParentOf(Entry->d_name) == Self) kill(Pid, SIGKILL);
        }
    }
    close(Dir);
}

// SIGKILL to every child of this process. Only unreaped children are signalled, and only this
// process reaps them: their pids cannot have been reused.
void KillChildren() {
    // The guard has one thread, whose list holds all its children.
    const int Fd = open("/proc/thread-self/children", O_RDONLY | O_CLOEXEC);
    if (Fd < 0) {
        KillChildrenFoundInProc();
        return;
    }
    char Text[1024];
    pid_t Pid = 0;
    for (;;) {
        const ssize_t Got = read(Fd, Text, sizeof Text);
        if (Got < 0 && errno == EINTR) continue;
        if (Got <= 0) break;
        for (ssize_t I = 0; I < Got; ++I) {
            if (Text[I] >= '0' && Text[I] <= '9') {
                Pid = Pid * 10 + (Text[I] - '0');
                continue;
            }
            if (Pid > 0) kill(Pid, SIGKILL);
            Pid = 0;
        }
    }
    if (Pid > 0) kill(Pid, SIGKILL);
    close(Fd);
}

// How the wait for the end came to its end.
struct TEnd {
    enum EHow { DaemonEnded, Stopped, ShellGone };
    EHow How;
    int Status;  // the daemon's wait status; 0 when the shell's stop or end came first
};

// Reaps orphans of the tree that end by themselves until the daemon ends, SIGTERM comes or the
// shell is gone.
TEnd WaitForEnd(pid_t Daemon, pid_t Shell) {
    sigset_t Waited;
    sigemptyset(&Waited);
    sigaddset(&Waited, SIGCHLD);
    sigaddset(&Waited, SIGTERM);
    sigaddset(&Waited, SIGCONT);
    for (;;) {
        for (;;) {
            int Status = 0;
            const pid_t Ended = waitpid(-1, &Status, WNOHANG);
            if (Ended == Daemon) return {TEnd::DaemonEnded, Status};
            if (Ended <= 0) break;
        }
        // Looked at on every wake: the shell's SIGCONT merges with one already pending (the
        // daemon's, say) and cannot be told apart. Once the shell is gone, the new parent is a
        // reaper that was already an ancestor, never a process that took the shell's pid.
        if (getppid() != Shell) return {TEnd::ShellGone, 0};
        // The signals stay blocked, so one that came since the checks above is still pending.
        if (sigwaitinfo(&Waited, nullptr) == SIGTERM) return {TEnd::Stopped, 0};
    }
}

// The children of a killed process come here, so killing the children until none is left ends
// the tree level by level. A process can become a child after a listing (its parent ended by
// itself meanwhile), so the wait for the killed ones is short and the listing comes again.
void EndTree() {
    sigset_t Child;
    sigemptyset(&Child);
    sigaddset(&Child, SIGCHLD);
    const timespec Step{0, 10'000'000};
    for (;;) {
        KillChildren();
        for (;;) {
            const pid_t Ended = waitpid(-1, nullptr, WNOHANG);
            if (Ended < 0 && errno == ECHILD) return;
            if (Ended <= 0) break;
        }
        sigtimedwait(&Child, nullptr, &Step);
    }
}

// Starts After once the tree has ended, without waiting for it: nothing of the tree is left for
// the guard to adopt. ShellErr is the shell's standard error, or -1.
void RunAfterShell(const TAfterShell& After, int ShellErr) {
    struct stat Entry {};
    if (After.Program == nullptr ||
        fstatat(AT_FDCWD, After.WhenExists, &Entry, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (fork() != 0) return;
    if (ShellErr >= 0) dup2(ShellErr, STDERR_FILENO);
    sigset_t None;
    sigemptyset(&None);
    sigprocmask(SIG_SETMASK, &None, nullptr);
    execv(After.Program, After.Argv);
    _exit(127);
}

// Ends the guard as the daemon ended, so that the shell reads the daemon's exit status or signal
// from the guard's.
[[noreturn]] void EndAs(int Status) {
    if (WIFSIGNALED(Status)) {
        const int Signal = WTERMSIG(Status);
        // The daemon's core file, if any, was its own: the guard leaves none.
        prctl(PR_SET_DUMPABLE, 0);
        const rlimit NoCore{0, 0};
        setrlimit(RLIMIT_CORE, &NoCore);
        // Its action is the default one (RunGuard reset them all), which ends the process.
        sigset_t Only;
        sigemptyset(&Only);
        sigaddset(&Only, Signal);
        kill(getpid(), Signal);
        sigprocmask(SIG_UNBLOCK, &Only, nullptr);
        _exit(128 + Signal);
    }
    _exit(WEXITSTATUS(Status));
}

}  // namespace

[[noreturn]] void RunGuard(const char* Path, char* const* Argv, pid_t Shell, int ReportFd,
                           const TAfterShell& After) {
    // The shell's handlers must not run here; every signal stays blocked in the guard, which
    // takes SIGCHLD and SIGTERM with sigwaitinfo and is deaf to the rest (a terminal's SIGINT
    // must not end it and leave the tree behind).
    struct sigaction Default {};
    Default.sa_handler = SIG_DFL;
    for (int Signal = 1; Signal < NSIG; ++Signal) sigaction(Signal, &Default, nullptr);

    // The shell's end, however it comes, sends SIGCONT, and the guard then finds another parent
    // and ends the tree. SIGCONT because the kernel sends it even to a guard that the daemon has
    // stopped, and it continues it: a SIGTERM would stay pending for good, and a SIGKILL would
    // end the guard alone and leave the tree to init, with nobody to end it. A tree that stops
    // the guard again and again can still keep it from ending the tree after the shell's SIGKILL;
    // only a PID namespace or a cgroup of its own would end such a tree for certain. The shell's
    // thread that forked the guard sends the signal too when it ends before the shell; the parent
    // is then still the shell. A shell that died before this point would never send it, hence
    // the check after it.
    if (prctl(PR_SET_PDEATHSIG, SIGCONT) != 0) Fail(ReportFd, errno);
    if (getppid() != Shell) _exit(127);
    // Orphans of the daemon's tree come here instead of to init.
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) Fail(ReportFd, errno);
    // Told apart from the shell in process lists.
    prctl(PR_SET_NAME, "nuvaro-guard");

    if (ReportFd < 3) {
        ReportFd = fcntl(ReportFd, F_DUPFD_CLOEXEC, 3);
        if (ReportFd < 0) _exit(127);
    }
    // What After says when it fails goes where the shell's own messages went; above 4, so that
    // the moves below do not close it. The shell may have none.
    int ShellErr = After.Program != nullptr ? fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 5) : -1;
    const int Null = open("/dev/null", O_RDWR);
    if (Null < 0) Fail(ReportFd, errno);
    for (int Stream = 0; Stream < 3; ++Stream)
        if (dup2(Null, Stream) < 0) Fail(ReportFd, errno);
    if (Null > 2) close(Null);
    // The shell's other descriptors (its display connection, its sockets) stay with the shell.
    if (ReportFd != 3) {
        if (dup3(ReportFd, 3, O_CLOEXEC) < 0) Fail(ReportFd, errno);
        ReportFd = 3;
    }
    if (ShellErr >= 0) ShellErr = dup3(ShellErr, 4, O_CLOEXEC);
    if (close_range(ShellErr >= 0 ? 5 : 4, ~0U, 0) != 0) Fail(ReportFd, errno);

    // The daemon runs only once the guard has closed its end of the report pipe: the shell reads
    // the pipe until the daemon's exec closes the last end, and a daemon that stopped the guard
    // before that would keep the shell waiting for good.
    int Go[2];
    if (pipe2(Go, O_CLOEXEC) != 0) Fail(ReportFd, errno);
    const pid_t Guard = getpid();
    const pid_t Daemon = fork();
    if (Daemon < 0) Fail(ReportFd, errno);
    if (Daemon == 0) {
        close(Go[1]);
        RunDaemon(Path, Argv, Guard, ReportFd, Go[0]);
    }
    close(Go[0]);
    Report(ReportFd, TReport::DaemonPid, Daemon);
    close(ReportFd);
    close(Go[1]);

    const TEnd End = WaitForEnd(Daemon, Shell);
    EndTree();
    if (End.How == TEnd::ShellGone) RunAfterShell(After, ShellErr);
    EndAs(End.Status);
}

}  // namespace nuvaro::guard
