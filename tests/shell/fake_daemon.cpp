// A stand-in for the daemon in the shell's process tests. It takes no arguments, so its behaviour
// comes from the environment: NUVARO_FAKE_DAEMON = "run" (until killed, the default), "exit" (ends
// at once), "ignore-term" (runs and ignores SIGTERM), "detach" (puts a child into the background in
// a new session, as a daemonizing program does, and runs on), "detach-exit" (the same, then
// ends), "wrap" (runs the "real daemon" as its child, which runs on with two children of its
// own, and waits for it, as a wrapper script does), "stop-guard" (puts a child into the background
// as "detach" does, stops its parent, the shell's guard, with SIGSTOP and runs on) or "hold-guard"
// (the same, with a grandchild that stops the guard again and again once the guard has begun to
// end the tree, so that it cannot end it by itself). It first writes what the tests check to
// NUVARO_FAKE_DAEMON_RECORD (default ./fake_daemon.record), replacing the file in one step. When
// NUVARO_FAKE_DAEMON_PIDS names a file, every process of the fake appends its pid there before it
// goes on, so that the tests can count what is left.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string Link(const std::string& Path) {
    std::error_code Error;
    return std::filesystem::read_symlink(Path, Error).string();
}

std::string OpenFds() {
    std::string List;
    for (const auto& Entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const std::string Fd = Entry.path().filename().string();
        // The listing's own descriptor points at the directory being read.
        if (Link(Entry.path().string()).rfind("/proc/", 0) == 0) continue;
        List += (List.empty() ? "" : ",") + Fd;
    }
    return List;
}

void AppendPid(pid_t Pid) {
    const char* Path = std::getenv("NUVARO_FAKE_DAEMON_PIDS");
    if (Path == nullptr) return;
    const int Fd = open(Path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (Fd < 0) return;
    const std::string Line = std::to_string(Pid) + "\n";
    ssize_t Ignored = write(Fd, Line.data(), Line.size());
    (void)Ignored;
    close(Fd);
}

// A child in a session of its own whose child runs on in the background; both pids are listed
// before this returns.
void Detach() {
    const pid_t Middle = fork();
    if (Middle == 0) {
        setsid();
        const pid_t Background = fork();
        if (Background == 0) {
            for (;;) pause();
        }
        AppendPid(Background);
        _exit(0);
    }
    waitpid(Middle, nullptr, 0);
}

// The real daemon under a wrapper: a child with two children of its own. All three pids are
// listed before this returns the child's.
pid_t Wrap() {
    int Listed[2];
    if (pipe(Listed) != 0) return -1;
    const pid_t Real = fork();
    if (Real == 0) {
        close(Listed[0]);
        for (int I = 0; I < 2; ++I) {
            const pid_t Worker = fork();
            if (Worker == 0) {
                close(Listed[1]);
                for (;;) pause();
            }
            AppendPid(Worker);
        }
        AppendPid(getpid());
        close(Listed[1]);
        for (;;) pause();
    }
    close(Listed[1]);
    // The end of the pipe comes once the child has listed everything.
    char Byte = 0;
    while (read(Listed[0], &Byte, 1) < 0 && errno == EINTR) {
    }
    close(Listed[0]);
    return Real;
}

// A grandchild that sleeps until this process is ended and then stops the shell's guard, which
// is ending the tree, again and again until the guard is gone: the guard must end the child in
// between before it reaches the grandchild, so it cannot end the tree by itself. The guard is
// named by a pidfd, which a reused pid cannot fool.
void HoldGuard(pid_t Guard) {
    const int GuardFd = static_cast<int>(syscall(SYS_pidfd_open, Guard, 0));
    int Ended[2];
    int Listed[2];
    if (GuardFd < 0 || pipe(Ended) != 0 || pipe(Listed) != 0) return;
    const pid_t Middle = fork();
    if (Middle == 0) {
        close(Ended[1]);
        close(Listed[0]);
        const pid_t Holder = fork();
        if (Holder == 0) {
            close(Listed[1]);
            char Byte = 0;
            while (read(Ended[0], &Byte, 1) < 0 && errno == EINTR) {
            }
            while (syscall(SYS_pidfd_send_signal, GuardFd, SIGSTOP, nullptr, 0) == 0) {
            }
            for (;;) pause();
        }
        close(Ended[0]);
        AppendPid(Holder);
        close(Listed[1]);
        for (;;) pause();
    }
    // The write end of Ended stays open in this process alone until it ends.
    close(Ended[0]);
    close(Listed[1]);
    AppendPid(Middle);
    // The end of the pipe comes once the middle child has listed the holder.
    char Byte = 0;
    while (read(Listed[0], &Byte, 1) < 0 && errno == EINTR) {
    }
    close(Listed[0]);
}

}  // namespace

int main(int Argc, char**) {
    const char* ModeText = std::getenv("NUVARO_FAKE_DAEMON");
    const std::string Mode = ModeText ? ModeText : "run";
    const char* RecordText = std::getenv("NUVARO_FAKE_DAEMON_RECORD");
    const std::string Record = RecordText ? RecordText : "./fake_daemon.record";

    errno = 0;
    const int Nice = getpriority(PRIO_PROCESS, 0);
    const std::string Fds = OpenFds();  // before the record itself is opened
    {
        std::ofstream Out(Record + ".tmp");
        Out << "pid=" << getpid() << "\nppid=" << getppid()
            << "\ncwd=" << std::filesystem::current_path().string() << "\nargc=" << Argc
            << "\nnice=" << Nice << "\nmode=" << Mode << "\nfds=" << Fds
            << "\nstdin=" << Link("/proc/self/fd/0") << "\nstdout=" << Link("/proc/self/fd/1")
            << "\nstderr=" << Link("/proc/self/fd/2") << "\n";
    }
    AppendPid(getpid());
    const bool Stopper = Mode.ends_with("-guard");
    if (Mode.starts_with("detach") || Stopper) Detach();
    const pid_t Real = Mode == "wrap" ? Wrap() : 0;
    if (Mode == "hold-guard") HoldGuard(getppid());
    if (Stopper) kill(getppid(), SIGSTOP);
    std::filesystem::rename(Record + ".tmp", Record);

    if (Real > 0) {
        waitpid(Real, nullptr, 0);
        return 0;
    }
    if (Mode == "exit" || Mode == "detach-exit") return 0;
    if (Mode == "ignore-term") signal(SIGTERM, SIG_IGN);
    for (;;) pause();
}
