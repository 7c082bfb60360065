#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "process/DaemonLauncher.h"
#include "process/DaemonProcess.h"
#include "support/TempDir.h"
#include "tests/shell/Record.h"

namespace nuvaro::test {
namespace {

// Changes the working directory and environment of the whole test process, since a started daemon
// inherits both. The destructor puts the directory back before Dir itself is destroyed.
class DaemonProcessTest : public ::testing::Test {
protected:
    DaemonProcessTest() : Previous(std::filesystem::current_path()) {
        std::filesystem::current_path(Dir.Path);
        setenv("NUVARO_FAKE_DAEMON_RECORD", Dir.File("record").c_str(), 1);
    }
    ~DaemonProcessTest() override {
        unsetenv("NUVARO_FAKE_DAEMON");
        unsetenv("NUVARO_FAKE_DAEMON_RECORD");
        std::filesystem::current_path(Previous);
    }

    TTempDir Dir;
    std::filesystem::path Previous;
};

// The attempt is made in a forked child, so a change of priority ends with that child and the test
// keeps its own.
bool CanRaisePriority() {
    const int Own = getpriority(PRIO_PROCESS, 0);
    const pid_t Probe = fork();
    // _exit skips the exit handlers and buffered output that the child copied from the test.
    if (Probe == 0) _exit(setpriority(PRIO_PROCESS, 0, Own - 1) == 0 ? 0 : 1);
    int Status = 0;
    waitpid(Probe, &Status, 0);
    return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

struct TStat {
    char State = 0;  // 0 when the process is gone
    pid_t Parent = 0;
};

TStat StatOf(pid_t Pid) {
    std::ifstream In("/proc/" + std::to_string(Pid) + "/stat");
    std::string Line;
    if (!std::getline(In, Line)) return {};
    // "pid (name) state ppid ...": the name ends at the last ')'.
    std::istringstream Rest(Line.substr(Line.rfind(')') + 1));
    TStat Stat;
    Rest >> Stat.State >> Stat.Parent;
    return Stat;
}

pid_t ParentOf(pid_t Pid) {
    return StatOf(Pid).Parent;
}

// The pids the fake daemon's processes listed in File.
std::vector<pid_t> ListedPids(const std::string& File) {
    std::vector<pid_t> Pids;
    std::ifstream In(File);
    // Stops at the end of the file or at the first thing that is not a number; a missing file
    // gives an empty list.
    for (pid_t Pid = 0; In >> Pid;) Pids.push_back(Pid);
    return Pids;
}

// No child of the test is left, not even a zombie.
bool NoChildLeft() {
    // With WNOHANG a running child gives 0 and a zombie gives its pid, so only -1 with ECHILD
    // means there are no children at all.
    return waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

TEST_F(DaemonProcessTest, StartsWithNoArgumentsInTheWorkingDirectoryWithNothingInherited) {
    // A descriptor the shell holds without close-on-exec must not reach the daemon.
    const int Leaky = open("/dev/null", O_RDONLY);
    // As 0, 1 or 2 it would be hidden among the daemon's standard descriptors in the "fds" check.
    ASSERT_GE(Leaky, 3);
    TDaemonProcess Daemon(NUVARO_FAKE_DAEMON_BIN);
    ASSERT_TRUE(Daemon.Start());
    // Closed only after Start, so that it was open at the moment the daemon was launched.
    close(Leaky);
    const TRecord Record = WaitForRecord(Dir.File("record"));
    ASSERT_FALSE(Record.empty());

    EXPECT_EQ(Record.at("pid"), std::to_string(Daemon.Pid()));
    // The daemon runs under the shell's guard, a child of the shell.
    EXPECT_EQ(ParentOf(ParentOf(Daemon.Pid())), getpid());
    // The temporary path may lead through symbolic links, while the reported directory has them
    // resolved.
    EXPECT_EQ(Record.at("cwd"), std::filesystem::canonical(Dir.Path).string());
    // The one argument is the program's own name.
    EXPECT_EQ(Record.at("argc"), "1");
    EXPECT_EQ(Record.at("fds"), "0,1,2");
    EXPECT_EQ(Record.at("stdin"), "/dev/null");
    EXPECT_EQ(Record.at("stdout"), "/dev/null");
    EXPECT_EQ(Record.at("stderr"), "/dev/null");
    const int Own = getpriority(PRIO_PROCESS, 0);
    // A lower nice value is a higher priority, hence "less than" for a raised one.
    const int Child = std::stoi(Record.at("nice"));
    // Raised where the system allows it (probed in a child of the test), never lowered.
    if (CanRaisePriority())
        EXPECT_LT(Child, Own);
    else
        EXPECT_EQ(Child, Own);

    // Kept for the check after Stop, when the object no longer has a running daemon to ask about.
    const pid_t Pid = Daemon.Pid();
    Daemon.Stop();
    EXPECT_FALSE(Daemon.Running());
    EXPECT_FALSE(ProcessExists(Pid));
    EXPECT_TRUE(NoChildLeft());
}

TEST_F(DaemonProcessTest, StopKillsADaemonThatIgnoresSigtermAndIsThenANoOp) {
    setenv("NUVARO_FAKE_DAEMON", "ignore-term", 1);
    TDaemonProcess Daemon(NUVARO_FAKE_DAEMON_BIN);
    ASSERT_TRUE(Daemon.Start());
    // Stop must wait until the daemon is up: a SIGTERM that came before it was ignored would end
    // the daemon, and the case would prove nothing.
    ASSERT_EQ(WaitForRecord(Dir.File("record")).at("mode"), "ignore-term");

    const pid_t Pid = Daemon.Pid();
    Daemon.Stop();
    EXPECT_FALSE(ProcessExists(Pid));
    Daemon.Stop();
    EXPECT_TRUE(NoChildLeft());
}

TEST_F(DaemonProcessTest, ADaemonThatEndsByItselfIsNoticedAndReaped) {
    setenv("NUVARO_FAKE_DAEMON", "exit", 1);
    TDaemonProcess Daemon(NUVARO_FAKE_DAEMON_BIN);
    ASSERT_TRUE(Daemon.Start());
    const pid_t Pid = Daemon.Pid();
    ASSERT_GE(Daemon.ExitFd(), 0);

    pollfd Wait{Daemon.ExitFd(), POLLIN, 0};
    // poll gives 1 when the descriptor reports the end, and 0 if 20 seconds pass without it.
    ASSERT_EQ(poll(&Wait, 1, 20000), 1);
    EXPECT_TRUE(Daemon.ReapIfExited());
    EXPECT_FALSE(Daemon.Running());
    EXPECT_FALSE(ProcessExists(Pid));
    // The child is already reaped, so this Stop has nothing to signal or wait for.
    Daemon.Stop();
    EXPECT_TRUE(NoChildLeft());
}

TEST_F(DaemonProcessTest, TheEndOfTheDaemonEndsWhatItLeftInTheBackground) {
    // The daemon puts a child into a new session of its own and ends.
    setenv("NUVARO_FAKE_DAEMON", "detach-exit", 1);
    setenv("NUVARO_FAKE_DAEMON_PIDS", Dir.File("pids").c_str(), 1);
    TDaemonProcess Daemon(NUVARO_FAKE_DAEMON_BIN);
    ASSERT_TRUE(Daemon.Start());
    ASSERT_GE(Daemon.ExitFd(), 0);
    pollfd Wait{Daemon.ExitFd(), POLLIN, 0};
    ASSERT_EQ(poll(&Wait, 1, 20000), 1);
    EXPECT_TRUE(Daemon.ReapIfExited());
    // The fixture's destructor does not clear this variable, and a later test's daemon would
    // inherit it.
    unsetenv("NUVARO_FAKE_DAEMON_PIDS");

    const std::vector<pid_t> Pids = ListedPids(Dir.File("pids"));
    ASSERT_EQ(Pids.size(), 2u);
    for (const pid_t Pid : Pids) EXPECT_FALSE(ProcessExists(Pid)) << Pid;
    EXPECT_TRUE(NoChildLeft());
}

// A killed guard leaves the daemon's tree to the shell, which ends it when it notices the guard's
// end, or when it stops the daemon (a restart) without having noticed it.
TEST_F(DaemonProcessTest, AKilledGuardLeavesNothingOfTheTreeBehind) {
    // Processes is how many pids each mode has to list. Both modes run once with the guard's end
    // noticed and once without, four runs in all.
    const struct {
        const char* Mode;
        size_t Processes;
    } Kinds[] = {{"detach", 2}, {"wrap", 4}};
    setenv("NUVARO_FAKE_DAEMON_PIDS", Dir.File("pids").c_str(), 1);
    for (const auto& Kind : Kinds) {
        for (const bool Noticed : {true, false}) {
            SCOPED_TRACE(std::string(Kind.Mode) + (Noticed ? ", noticed" : ", stopped"));
            // A record left by the previous run would satisfy WaitForRecord at once, before the
            // new daemon has listed its pids.
            std::filesystem::remove(Dir.File("record"));
            std::filesystem::remove(Dir.File("pids"));
            setenv("NUVARO_FAKE_DAEMON", Kind.Mode, 1);
            TDaemonProcess Daemon(NUVARO_FAKE_DAEMON_BIN);
            ASSERT_TRUE(Daemon.Start());
            ASSERT_FALSE(WaitForRecord(Dir.File("record")).empty());
            const std::vector<pid_t> Pids = ListedPids(Dir.File("pids"));
            ASSERT_EQ(Pids.size(), Kind.Processes);
            // Looked up while the guard lives, because its death gives the daemon another parent.
            const pid_t Guard = ParentOf(Daemon.Pid());
            ASSERT_EQ(ParentOf(Guard), getpid());

            // SIGKILL cannot be caught, so the guard gets no chance to end the tree itself.
            kill(Guard, SIGKILL);
            if (Noticed) {
                pollfd Wait{Daemon.ExitFd(), POLLIN, 0};
                ASSERT_EQ(poll(&Wait, 1, 20000), 1);
                EXPECT_TRUE(Daemon.ReapIfExited());
            } else {
                // The descriptor is not looked at first, so Stop itself has to deal with a guard
                // that is already dead.
                Daemon.Stop();
            }
            for (const pid_t Pid : Pids) {
                EXPECT_FALSE(ProcessExists(Pid)) << Pid;
                // Not to outlive a failed test.
                if (ProcessExists(Pid)) kill(Pid, SIGKILL);
            }
            EXPECT_TRUE(NoChildLeft());
        }
    }
    unsetenv("NUVARO_FAKE_DAEMON_PIDS");
}

// A guard that the daemon stopped keeps SIGTERM pending: Stop continues it, and kills it when it
// does not end in time (a process of its tree stops it again and again), then ends what it left.
TEST_F(DaemonProcessTest, StopEndsTheTreeOfAGuardTheDaemonStopped) {
    setenv("NUVARO_FAKE_DAEMON_PIDS", Dir.File("pids").c_str(), 1);
    // The daemon, its child in a session of its own and, to hold the guard, one more child.
    const struct {
        const char* Mode;
        size_t Processes;
    } Kinds[] = {{"stop-guard", 2}, {"hold-guard", 4}};
    for (const auto& [Mode, Processes] : Kinds) {
        SCOPED_TRACE(Mode);
        std::filesystem::remove(Dir.File("record"));
        std::filesystem::remove(Dir.File("pids"));
        setenv("NUVARO_FAKE_DAEMON", Mode, 1);
        TDaemonProcess Daemon(NUVARO_FAKE_DAEMON_BIN);
        ASSERT_TRUE(Daemon.Start());
        ASSERT_FALSE(WaitForRecord(Dir.File("record")).empty());
        std::vector<pid_t> Tree = ListedPids(Dir.File("pids"));
        ASSERT_EQ(Tree.size(), Processes);
        const pid_t Guard = ParentOf(Daemon.Pid());
        for (int Tries = 0; Tries < 2000 && StatOf(Guard).State != 'T'; ++Tries) usleep(10'000);
        ASSERT_EQ(StatOf(Guard).State, 'T');
        Tree.push_back(Guard);

        Daemon.Stop();
        EXPECT_FALSE(Daemon.Running());
        for (const pid_t Pid : Tree) EXPECT_FALSE(ProcessExists(Pid)) << Pid;
        EXPECT_TRUE(NoChildLeft());
        // Not to outlive a failed test.
        for (const pid_t Pid : Tree)
            if (ProcessExists(Pid)) kill(Pid, SIGKILL);
    }
    unsetenv("NUVARO_FAKE_DAEMON_PIDS");
}

// A shell that ends without stopping its daemon (killed) leaves its guard to run the command given
// for that, once the tree has ended: in the shell's folder and environment, its messages on the
// shell's standard error, and only while the named entry is there. A shell's stop runs nothing.
TEST_F(DaemonProcessTest, AShellsEndWithoutAStopRunsTheCommandForItAfterTheTree) {
    const std::string Script =
        Dir.Write("after.sh",
                  "#!/bin/sh\npid=$(sed -n 's/^pid=//p' record)\n"
                  "{ pwd -P; echo \"$1\"; echo \"$NUVARO_SHELL_END_TEST\"\n"
                  "  if [ -e /proc/$pid ]; then echo alive; else echo gone; fi; } > ran\n"
                  "echo 'to the shell' >&2\n");
    std::filesystem::permissions(Script, std::filesystem::perms::owner_all);
    const TShellEndCommand Command{Script, {Script, "argument"}, "trigger"};
    // The guard and what it starts come to the test when the shell is gone.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    const struct {
        const char* Ending;
        bool Entry;
        bool Runs;
    } Cases[] = {{"killed", true, true}, {"killed", false, false}, {"stopped", true, false}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Ending) + (Case.Entry ? ", entry there" : ", no entry"));
        for (const char* Old : {"record", "ran", "trigger", "shell.err"})
            std::filesystem::remove(Dir.File(Old));
        if (Case.Entry) std::filesystem::create_directory(Dir.File("trigger"));
        const bool Stop = std::string(Case.Ending) == "stopped";
        TDaemonProcess Daemon(NUVARO_FAKE_DAEMON_BIN, true, Command);
        const pid_t Shell = fork();
        if (Shell == 0) {
            const int Err = open("shell.err", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            dup2(Err, STDERR_FILENO);
            setenv("NUVARO_SHELL_END_TEST", "from the shell", 1);
            if (!Daemon.Start()) _exit(1);
            if (Stop) {
                WaitForRecord(Dir.File("record"));
                Daemon.Stop();
                _exit(0);
            }
            for (;;) pause();
        }
        const TRecord Record = WaitForRecord(Dir.File("record"));
        ASSERT_FALSE(Record.empty());
        const pid_t DaemonPid = std::stoi(Record.at("pid"));
        const pid_t Guard = ParentOf(DaemonPid);
        if (!Stop) kill(Shell, SIGKILL);
        int Status = 0;
        ASSERT_EQ(waitpid(Shell, &Status, 0), Shell);
        if (!Stop) {
            // The guard, an orphan now, ends the tree, starts the command and ends.
            pid_t Reaped = 0;
            for (int Tries = 0; Tries < 2000 && Reaped == 0; ++Tries) {
                Reaped = waitpid(Guard, nullptr, WNOHANG);
                if (Reaped == 0) usleep(10'000);
            }
            ASSERT_EQ(Reaped, Guard);
        }
        EXPECT_FALSE(ProcessExists(DaemonPid));
        // What the guard started is the test's only child now.
        const pid_t After = waitpid(-1, &Status, 0);
        EXPECT_EQ(After > 0, Case.Runs);
        EXPECT_EQ(std::filesystem::exists(Dir.File("ran")), Case.Runs);
        if (!Case.Runs) continue;
        EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
        EXPECT_EQ(TTempDir::Read(Dir.File("ran")), std::filesystem::canonical(Dir.Path).string() +
                                                       "\nargument\nfrom the shell\ngone\n");
        EXPECT_EQ(TTempDir::Read(Dir.File("shell.err")), "to the shell\n");
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    EXPECT_TRUE(NoChildLeft());
}

TEST_F(DaemonProcessTest, AStartReplacesARunningDaemon) {
    TDaemonProcess Daemon(NUVARO_FAKE_DAEMON_BIN);
    ASSERT_TRUE(Daemon.Start());
    const pid_t First = Daemon.Pid();
    ASSERT_TRUE(Daemon.Start());
    EXPECT_FALSE(ProcessExists(First));
    Daemon.Stop();
    EXPECT_TRUE(NoChildLeft());
}

TEST_F(DaemonProcessTest, AFileThatCannotRunIsAFailedStart) {
    Dir.Write("not-executable", "#!/bin/sh\n");
    std::filesystem::create_directory(Dir.File("directory"));
    // Error is the errno of the failed exec. A file without the execute bit and a directory both
    // give EACCES, and only the missing path gives ENOENT.
    const struct {
        std::string Path;
        int Error;
    } Cases[] = {{"./missing", ENOENT}, {"./not-executable", EACCES}, {"./directory", EACCES}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Path);
        TDaemonProcess Daemon(Case.Path);
        EXPECT_FALSE(Daemon.Start());
        EXPECT_EQ(Daemon.LastError(), Case.Error);
        EXPECT_FALSE(Daemon.Running());
        // A process forked for the failed attempt must have been reaped as well.
        EXPECT_TRUE(NoChildLeft());
    }
}

// With a pidfd, or without one (an old kernel or a sandbox refuses pidfd_open) by polling.
TEST_F(DaemonProcessTest, LauncherReportsTheEndOfTheDaemonThroughTheEventLoop) {
    for (const bool UsePidFd : {true, false}) {
        SCOPED_TRACE(UsePidFd ? "pidfd" : "polling");
        std::filesystem::remove(Dir.File("record"));
        setenv("NUVARO_FAKE_DAEMON", "exit", 1);
        TDaemonLauncher Launcher(NUVARO_FAKE_DAEMON_BIN, UsePidFd);
        int Ended = 0;
        Launcher.SetExitHandler([&Ended](TDaemonExit) { ++Ended; });
        ASSERT_TRUE(Launcher.Start());
        // Only polling is sure to have no descriptor. With a pidfd asked for, either outcome
        // passes, since the system may refuse one.
        EXPECT_TRUE(UsePidFd || Launcher.Child().ExitFd() < 0);

        QElapsedTimer Clock;
        Clock.start();
        // The handler runs from the event loop, so the loop is turned in steps of up to 100 ms
        // until it does.
        while (Ended == 0 && Clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        EXPECT_EQ(Ended, 1);
        EXPECT_FALSE(Launcher.Running());
        EXPECT_TRUE(NoChildLeft());

        // A second start is watched again.
        std::filesystem::remove(Dir.File("record"));
        ASSERT_TRUE(Launcher.Start());
        // The clock still runs from the first start, so this limit of 40 seconds covers both waits
        // together.
        while (Ended == 1 && Clock.elapsed() < 40000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        EXPECT_EQ(Ended, 2);
    }
}

// The guard ends as its daemon did: the launcher passes on the daemon's own exit status or signal.
TEST_F(DaemonProcessTest, LauncherPassesOnHowTheDaemonEnded) {
    const struct {
        // In a script $$ is the shell's own pid, so the kill lines make the daemon end itself by
        // that signal.
        const char* Script;
        bool Signalled;
        int Code;
    } Cases[] = {{"exit 0", false, 0},
                 {"exit 3", false, 3},
                 {"kill -KILL $$", true, SIGKILL},
                 {"kill -SEGV $$", true, SIGSEGV}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Script);
        Dir.Write("daemon.sh", std::string("#!/bin/sh\n") + Case.Script + "\n");
        std::filesystem::permissions(Dir.File("daemon.sh"), std::filesystem::perms::owner_all);
        TDaemonLauncher Launcher(Dir.File("daemon.sh"));
        std::vector<TDaemonExit> Ends;
        Launcher.SetExitHandler([&Ends](TDaemonExit Exit) { Ends.push_back(Exit); });
        ASSERT_TRUE(Launcher.Start());
        QElapsedTimer Clock;
        Clock.start();
        while (Ends.empty() && Clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        // Asserted because front() on an empty list is undefined.
        ASSERT_EQ(Ends.size(), 1u);
        EXPECT_EQ(Ends.front().Signalled, Case.Signalled);
        EXPECT_EQ(Ends.front().Code, Case.Code);
        EXPECT_TRUE(NoChildLeft());
    }
}

}  // namespace
}  // namespace nuvaro::test
