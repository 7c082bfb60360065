// The real nuvaro_shell as a process: control channel, single instance, shutdown and the daemon's
// life, with the fake daemon and without a display; the daemon's whole tree in DaemonTreeTest.cpp.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/shell/ShellProcessFixture.h"

namespace nuvaro::test {
namespace {

// A bare connection to the control socket: a client that may never send its line.
class TRawClient {
public:
    explicit TRawClient(const std::string& Path) : Fd(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        std::strncpy(Address.sun_path, Path.c_str(), sizeof Address.sun_path - 1);
        if (connect(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof Address) != 0)
            throw std::runtime_error("cannot connect to " + Path);
    }
    ~TRawClient() { close(Fd); }
    TRawClient(const TRawClient&) = delete;
    TRawClient& operator=(const TRawClient&) = delete;

    void Send(const std::string& Line) {
        ASSERT_EQ(send(Fd, Line.data(), Line.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(Line.size()));
    }
    // What the shell sent before it closed the connection; nullopt when it did not close it
    // within Limit.
    std::optional<std::string> Answer(std::chrono::milliseconds Limit) {
        std::string Bytes;
        const auto Deadline = std::chrono::steady_clock::now() + Limit;
        for (;;) {
            const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(
                Deadline - std::chrono::steady_clock::now());
            pollfd Wait{Fd, POLLIN, 0};
            if (Left.count() <= 0 || poll(&Wait, 1, static_cast<int>(Left.count())) <= 0)
                return std::nullopt;
            char Block[4096];
            const ssize_t Got = read(Fd, Block, sizeof Block);
            if (Got <= 0) return Bytes;
            Bytes.append(Block, static_cast<size_t>(Got));
        }
    }

private:
    int Fd;
};

size_t OpenDescriptors(pid_t Pid) {
    const auto Entries =
        std::filesystem::directory_iterator("/proc/" + std::to_string(Pid) + "/fd");
    return static_cast<size_t>(std::distance(begin(Entries), end(Entries)));
}

// The soft "Max open files" of a process.
std::string SoftDescriptorLimit(pid_t Pid) {
    std::istringstream Limits(ReadFile("/proc/" + std::to_string(Pid) + "/limits"));
    for (std::string Line; std::getline(Limits, Line);) {
        if (Line.rfind("Max open files", 0) != 0) continue;
        std::istringstream Fields(Line.substr(14));
        std::string Soft;
        Fields >> Soft;
        return Soft;
    }
    return {};
}

TEST_F(ShellProcessTest, StatusShowsTheMenuAndASecondStartIsRefused) {
    StartShell();
    const TRunResult Status = Run({"--status"});
    EXPECT_NE(Status.Out.find("Balance0001\tBalance: 0.0000\t-\n"), std::string::npos)
        << Status.Out;
    EXPECT_NE(Status.Out.find("\nEuropeServer1\tEU server\tchecked\n"), std::string::npos);
    EXPECT_NE(Status.Out.find("\nN256K1\t256Kbit\tchecked\n"), std::string::npos);
    EXPECT_NE(Status.Out.find("\nN64KBit1\t64Kbit\tchecked\n"), std::string::npos);
    EXPECT_TRUE(Status.Out.ends_with("\nShutDown1\tShutDown\t-\ntray\tIdleIcon\n")) << Status.Out;

    const TRunResult Second = Run({});
    EXPECT_EQ(Second.ExitCode, 1);
    EXPECT_NE(Second.Err.find("already runs"), std::string::npos) << Second.Err;
    EXPECT_TRUE(Shell->Running());

    struct stat Socket {};
    ASSERT_EQ(stat(Dir.File("run/nuvaro-shell").c_str(), &Socket), 0);
    EXPECT_TRUE(S_ISSOCK(Socket.st_mode));
    EXPECT_EQ(Socket.st_mode & 077, 0u);
}

TEST_F(ShellProcessTest, AClickWaitsForTheBoxesOfEarlierCommandsAndForItsOwn) {
    Env["NUVARO_DAEMON"] = "./missing";
    StartShell(FreePort(), false);
    // Start-up's own box is open and is answered through the channel; a click made meanwhile
    // waits until start-up has ended.
    ASSERT_TRUE(WaitUntil(
        [this] {
            return Run({"--status"}).Out.find("\nmessage\tНе могу запустить Nuvaro!!!\n") !=
                   std::string::npos;
        },
        60s));
    TProcess Separator = StartClick("N5");
    for (int I = 0; I < 3; ++I) EXPECT_EQ(Run({"--status"}).ExitCode, 0);
    EXPECT_TRUE(Separator.Running());
    EXPECT_EQ(Run({"--dismiss"}).ExitCode, 0);
    ASSERT_TRUE(Separator.WaitExit(60s));
    EXPECT_EQ(WEXITSTATUS(Separator.Status()), 0);
    EXPECT_EQ(Run({"--dismiss"}).ExitCode, 1);

    TProcess Click = StartClick("RestartNuvaro1");
    ASSERT_TRUE(WaitUntil(
        [this] { return Run({"--status"}).Out.find("\nmessage\t") != std::string::npos; }, 60s));
    EXPECT_TRUE(Click.Running());
    EXPECT_EQ(Run({"--dismiss"}).ExitCode, 0);
    ASSERT_TRUE(Click.WaitExit(60s));
    EXPECT_EQ(WEXITSTATUS(Click.Status()), 0);
    const std::string Out = TTempDir::Read(Dir.File("click.out"));
    EXPECT_TRUE(Out.ends_with("\ntray\tIdleIcon\n")) << Out;
}

// A flood of connections that never send their line exhausts neither the descriptors nor the
// channel: the shell raised its limit, drops the oldest beyond its share and the rest after a
// few seconds, and its socket stays.
TEST_F(ShellProcessTest, IdleConnectionsNeitherExhaustDescriptorsNorLoseTheChannel) {
    constexpr size_t kIdle = 1000;
    rlimit Own{};
    getrlimit(RLIMIT_NOFILE, &Own);
    Own.rlim_cur = Own.rlim_max;
    setrlimit(RLIMIT_NOFILE, &Own);
    if (Own.rlim_cur < kIdle + 200) GTEST_SKIP() << "the test cannot open enough descriptors";
    Launcher = {"/usr/bin/prlimit", "--nofile=256:512"};
    StartShell();
    const pid_t Pid = Shell->Pid();
    EXPECT_EQ(SoftDescriptorLimit(Pid), "512");
    const size_t Before = OpenDescriptors(Pid);

    std::vector<std::unique_ptr<TRawClient>> Idle;
    for (size_t I = 0; I < kIdle; ++I) Idle.push_back(std::make_unique<TRawClient>(SocketPath()));
    EXPECT_EQ(Run({"--status"}).ExitCode, 0);
    EXPECT_LT(OpenDescriptors(Pid), 512u);
    struct stat Socket {};
    EXPECT_EQ(stat(SocketPath().c_str(), &Socket), 0);
    // The oldest were dropped to make room, the others in their turn: none got an answer.
    EXPECT_EQ(Idle.front()->Answer(60s), "");
    EXPECT_EQ(Idle.back()->Answer(60s), "");
    EXPECT_TRUE(WaitUntil([&] { return OpenDescriptors(Pid) <= Before + 4; }, 60s))
        << OpenDescriptors(Pid) << " descriptors, " << Before << " before";
    EXPECT_EQ(Run({"--status"}).ExitCode, 0);
}

// Waiting clicks hold descriptors too: beyond their share a click is refused at once, and the
// others run when their turn comes.
TEST_F(ShellProcessTest, ClicksBeyondTheLimitOfWaitingOnesAreRefusedAtOnce) {
    constexpr size_t kClicks = 400;
    Env["NUVARO_DAEMON"] = "./missing";
    Launcher = {"/usr/bin/prlimit", "--nofile=512:512"};
    StartShell(FreePort(), false);
    // Start-up's box holds every click until it is dismissed.
    ASSERT_TRUE(WaitUntil(
        [this] { return Run({"--status"}).Out.find("\nmessage\t") != std::string::npos; }, 60s));
    std::vector<std::unique_ptr<TRawClient>> Clicks;
    for (size_t I = 0; I < kClicks; ++I) {
        Clicks.push_back(std::make_unique<TRawClient>(SocketPath()));
        Clicks.back()->Send("click N5\n");
    }
    EXPECT_EQ(Run({"--status"}).ExitCode, 0);
    EXPECT_EQ(Run({"--dismiss"}).ExitCode, 0);

    size_t Refused = 0;
    size_t Ran = 0;
    for (const auto& Click : Clicks) {
        const std::optional<std::string> Answer = Click->Answer(60s);
        ASSERT_TRUE(Answer);
        if (Answer->starts_with("error too many clicks are waiting\n")) ++Refused;
        if (Answer->starts_with("ok\n")) ++Ran;
        EXPECT_TRUE(Answer->starts_with("ok\n") || Answer->starts_with("error too many"))
            << *Answer;
    }
    EXPECT_GT(Refused, 0u);
    EXPECT_GT(Ran, 0u);
    EXPECT_EQ(Refused + Ran, kClicks);
}

// The configuration and its passwords go only to a folder no other user can write into: another
// user's is refused before anything is written, on the first run too; the user's own is closed
// to the writes of others.
TEST_F(ShellProcessTest, AWorkFolderOfAnotherUserIsRefusedWithNothingWritten) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
    namespace fs = std::filesystem;
    Env["XDG_DATA_HOME"] = Dir.File("data");
    fs::create_directories(Dir.File("data/nuvaro"));
    fs::create_directories(Dir.File("theirs"));
    fs::create_directories(Dir.File("empty"));
    const std::string Text = Config(FreePort());
    Dir.Write("theirs/nuvaro.conf", Text);
    for (const char* Theirs : {"theirs", "theirs/nuvaro.conf", "data/nuvaro"})
        ASSERT_EQ(chown(Dir.File(Theirs).c_str(), 65534, 65534), 0);
    const struct {
        const char* Name;
        const char* Start;
        const char* Folder;
        size_t Entries;  // what the folder held before
    } Cases[] = {{"start folder", "theirs", "theirs", 1}, {"first run", "empty", "data/nuvaro", 0}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TRunResult Run =
            RunCommand({{NUVARO_SHELL_BIN}, InheritedEnv(Env), Dir.File(Case.Start), {}, {}}, 60s);
        EXPECT_EQ(Run.ExitCode, 1);
        EXPECT_NE(Run.Err.find(Dir.File(Case.Folder) + " belongs to another user"),
                  std::string::npos)
            << Run.Err;
        const auto Entries = std::distance(fs::directory_iterator(Dir.File(Case.Folder)), {});
        EXPECT_EQ(static_cast<size_t>(Entries), Case.Entries);
        EXPECT_TRUE(fs::is_empty(Dir.File("run")));
    }
    EXPECT_EQ(TTempDir::Read(Dir.File("theirs/nuvaro.conf")), Text);

    fs::permissions(Dir.Path, fs::perms::all);
    StartShell();
    EXPECT_EQ(fs::status(Dir.Path).permissions(), fs::perms(0755));
}

TEST_F(ShellProcessTest, ClickRefusesAnUnknownItem) {
    StartShell();
    const TRunResult Click = Run({"--click", "Nothing1"});
    EXPECT_EQ(Click.ExitCode, 1);
    EXPECT_NE(Click.Err.find("Nothing1"), std::string::npos);
}

// The daemon ends with the shell however the shell ends, and the shell reaps it: nothing is left
// for the test, which adopts orphans.
TEST_F(ShellProcessTest, ShutDownClickAndSignalsEndTheShellAndTheDaemon) {
    for (const std::string How : {"click", "SIGTERM", "SIGINT"}) {
        SCOPED_TRACE(How);
        std::filesystem::remove(Dir.File("record"));
        StartShell();
        const pid_t Daemon = DaemonPid();
        ASSERT_GT(Daemon, 0);
        if (How == "click") {
            const TRunResult Click = Run({"--click", "ShutDown1"});
            EXPECT_EQ(Click.ExitCode, 0);
            EXPECT_NE(Click.Out.find("\ntray\tIdleIcon\n"), std::string::npos);
        } else {
            kill(Shell->Pid(), How == "SIGTERM" ? SIGTERM : SIGINT);
        }
        ASSERT_TRUE(Shell->WaitExit(60s));
        EXPECT_TRUE(WIFEXITED(Shell->Status()) && WEXITSTATUS(Shell->Status()) == 0);
        EXPECT_FALSE(ProcessExists(Daemon));
        EXPECT_EQ(Run({"--status"}).ExitCode, 1);
    }
}

TEST_F(ShellProcessTest, AHungTransferDelaysNeitherTheChannelNorShutDown) {
    const TSilentPort Silent;
    Env["NUVARO_HTTP_TIMEOUT"] = "600";
    StartShell(Silent.Port(), false);
    const pid_t Daemon = DaemonPid();
    ASSERT_GT(Daemon, 0);

    // Start-up hangs in its balance query: the channel answers all the same, and a click waits
    // its turn behind it.
    TProcess Click = StartClick("Balance0001");
    for (int I = 0; I < 3; ++I) {
        const TRunResult Status = Run({"--status"});
        EXPECT_EQ(Status.ExitCode, 0);
        EXPECT_NE(Status.Out.find("Balance0001\tBalance: 0.00\t-\n"), std::string::npos);
    }
    EXPECT_TRUE(Click.Running());

    kill(Shell->Pid(), SIGTERM);
    ASSERT_TRUE(Shell->WaitExit(60s));
    EXPECT_TRUE(WIFEXITED(Shell->Status()) && WEXITSTATUS(Shell->Status()) == 0);
    EXPECT_FALSE(ProcessExists(Daemon));
    // The waiting click was dropped with the shell: its command says so and ends.
    ASSERT_TRUE(Click.WaitExit(60s));
    EXPECT_NE(WEXITSTATUS(Click.Status()), 0);
}

TEST_F(ShellProcessTest, AKilledShellTakesTheDaemonWithIt) {
    StartShell();
    const pid_t Daemon = DaemonPid();
    ASSERT_GT(Daemon, 0);
    Shell->Kill();

    // The shell's guard, an orphan that comes to the test, kills and reaps the daemon and ends.
    EXPECT_TRUE(
        WaitUntil([&] { return !ProcessExists(Daemon) && ChildrenOf(getpid()).empty(); }, 60s));
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// The running shell answers from what it has read; without one the file it saved when it ended
// is read, even with the log gone.
TEST_F(ShellProcessTest, HistoryComesFromTheRunningShellElseFromItsFile) {
    const std::string Days = "2026-03-13\t1\t2\t7\t1\n2026-03-14\t20\t40\t140\t2\n";
    const std::string Csv =
        "date,compressed_in,compressed_out,uncompressed,lines,economy\n"
        "2026-03-13,1,2,7,1,57.14\n2026-03-14,20,40,140,2,57.14\n";
    for (const std::string How : {"click", "SIGTERM"}) {
        SCOPED_TRACE(How);
        std::filesystem::remove(Dir.File("nuvaro-history.txt"));
        Dir.Write(
            "client.log",
            "[13/03/26 23:59:59] ACCT: a:b:1:2:3:4\n[14/03/26 00:00:01] ACCT: a:b:10:20:30:40\n"
            "[14/03/26 00:00:02] started\n[14/03/26 00:00:03] ACCT: a:b:10:20:30:40\n");
        StartShell();
        TRunResult Running;
        EXPECT_TRUE(WaitUntil(
            [&] {
                Running = Run({"--history"});
                return Running.Out == Days;
            },
            30s))
            << Running.ExitCode << " " << Running.Out << Running.Err;
        EXPECT_EQ(Run({"--history", "--csv"}).Out, Csv);
        const TRunResult Opened = Run({"--click", "TrafficHistory1"});
        EXPECT_NE(Opened.Out.find("\ndialog\tTraffic history\n"), std::string::npos) << Opened.Out;
        // The settings window holds the password; the status never shows it.
        const TRunResult Settings = Run({"--click", "Settings1"});
        EXPECT_NE(Settings.Out.find("\ndialog\tSettings\n"), std::string::npos) << Settings.Out;
        EXPECT_EQ(Settings.Out.find("secret"), std::string::npos) << Settings.Out;

        if (How == "click")
            ASSERT_EQ(Run({"--click", "ShutDown1"}).ExitCode, 0);
        else
            kill(Shell->Pid(), SIGTERM);
        ASSERT_TRUE(Shell->WaitExit(60s));
        std::filesystem::remove(Dir.File("client.log"));
        const TRunResult FromFile = Run({"--history"});
        EXPECT_EQ(FromFile.ExitCode, 0) << FromFile.Err;
        EXPECT_EQ(FromFile.Out, Days);
        EXPECT_EQ(Run({"--history", "--csv"}).Out, Csv);
    }

    Dir.Write("nuvaro-history.txt", "nuvaro-history\t9\n");
    const TRunResult Unreadable = Run({"--history"});
    EXPECT_EQ(Unreadable.ExitCode, 1);
    EXPECT_NE(Unreadable.Err.find("nuvaro-history.txt\" does not read"), std::string::npos)
        << Unreadable.Err;
}

TEST_F(ShellProcessTest, ControlCommandsFailWhenNoShellRuns) {
    for (const auto& Arguments : std::vector<std::vector<std::string>>{
             {"--status"}, {"--dismiss"}, {"--click", "Balance0001"}}) {
        const TRunResult Result = Run(Arguments);
        EXPECT_EQ(Result.ExitCode, 1) << Arguments[0];
        EXPECT_NE(Result.Err.find("no shell is running"), std::string::npos);
    }
}

// Most ends leave no record: the put-back then says nothing and makes no file, and a running
// shell goes on.
TEST_F(ShellProcessTest, RestoreProxyWithoutARecordDoesNothing) {
    StartShell();
    const TRunResult PutBack = Run({"--restore-proxy"});
    EXPECT_EQ(PutBack.ExitCode, 0);
    EXPECT_EQ(PutBack.Out + PutBack.Err, "");
    for (const auto& Entry : std::filesystem::directory_iterator(Dir.Path))
        EXPECT_FALSE(Entry.path().filename().string().starts_with("nuvaro-proxy-restore"))
            << Entry.path();
    EXPECT_EQ(Run({"--status"}).ExitCode, 0);
}

TEST_F(ShellProcessTest, CheckConfigPrintsWhatASaveWouldWriteWithoutAnyWindow) {
    Dir.Write("in.conf", "[remote]\nname = a\nserver = h:1\n");
    const TRunResult Checked = Run({"--check-config", "in.conf"});
    EXPECT_EQ(Checked.ExitCode, 0);
    EXPECT_NE(Checked.Out.find("traffic = 60\r\n"), std::string::npos) << Checked.Out;
    EXPECT_NE(Checked.Out.find("server = h:1\r\n"), std::string::npos);
    EXPECT_NE(Checked.Err.find("не заполнен login\n"), std::string::npos) << Checked.Err;
    EXPECT_FALSE(std::filesystem::exists(Dir.File("nuvaro.conf")));

    Dir.Write("bad.conf", "[server]\nport = x\n");
    const TRunResult Bad = Run({"--check-config", "bad.conf"});
    EXPECT_EQ(Bad.ExitCode, 1);
    EXPECT_EQ(Bad.Out, "");
    EXPECT_EQ(Bad.Err, "'x' is not a valid integer value\n");

    EXPECT_EQ(Run({"--check-config", "missing.conf"}).ExitCode, 1);
}

// On Linux the session itself leaves out an autostart entry the user hid: started by the session,
// the shell is the tray program as ever.
TEST_F(ShellProcessTest, StartedByTheSessionTheShellIsTheTray) {
    ShellArguments = {"--session-start"};
    StartShell();
    const TRunResult Second = Run({"--session-start"});
    EXPECT_EQ(Second.ExitCode, 1);
    EXPECT_NE(Second.Err.find("already runs"), std::string::npos) << Second.Err;
    EXPECT_EQ(Run({"--click", "ShutDown1"}).ExitCode, 0);
    ASSERT_TRUE(Shell->WaitExit(60s));
    EXPECT_TRUE(WIFEXITED(Shell->Status()) && WEXITSTATUS(Shell->Status()) == 0);
}

TEST_F(ShellProcessTest, InvalidCommandLinesAreRefused) {
    for (const auto& Arguments :
         std::vector<std::vector<std::string>>{{"--bogus"},
                                               {"--click"},
                                               {"--status", "x"},
                                               {"--check-config"},
                                               {"--history", "x"},
                                               {"--history", "--csv", "x"},
                                               {"--restore-proxy", "1", "2"},
                                               {"--session-start", "x"},
                                               // Linux's shell gives the put-back no handle.
                                               {"--restore-proxy", "1"}}) {
        EXPECT_EQ(Run(Arguments).ExitCode, 2) << Arguments[0];
    }
    EXPECT_EQ(Run({"--version"}).Out, "nuvaro_shell 0.6alfa\n");
    const std::string Help = Run({"--help"}).Out;
    EXPECT_NE(Help.find("NUVARO_STATS_INTERVAL_MS"), std::string::npos);
    EXPECT_NE(Help.find("\n  --session-start "), std::string::npos) << Help;
}

}  // namespace
}  // namespace nuvaro::test
