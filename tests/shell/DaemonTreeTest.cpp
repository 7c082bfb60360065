// The daemon's whole tree ends with the shell, whatever the daemon does to leave its own process
// and however the shell ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/shell/ShellProcessFixture.h"

namespace nuvaro::test {
namespace {

// The daemon kinds that leave the daemon's own process: a wrapper script that runs the real
// daemon as its child, a daemon that puts a child into the background in a new session, and one
// that does so and then stops the shell's guard with SIGSTOP.
struct TDaemonKind {
    const char* Name;
    size_t Processes;  // the processes of one running tree
};
constexpr TDaemonKind kExecDaemon{"exec", 1};
constexpr TDaemonKind kWrapperDaemon{"wrapper", 2};
constexpr TDaemonKind kSessionDaemon{"session", 2};
constexpr TDaemonKind kGuardStopper{"stopper", 2};

void PrintTo(const TDaemonKind& Kind, std::ostream* Out) {
    *Out << Kind.Name;
}

class DaemonTreeTest : public ShellProcessTest,
                       public ::testing::WithParamInterface<std::tuple<TDaemonKind, std::string>> {
protected:
    DaemonTreeTest() {
        const std::string Kind = std::get<0>(GetParam()).Name;
        Env["NUVARO_FAKE_DAEMON_PIDS"] = Dir.File("pids");
        if (Kind == "wrapper") {
            const std::string Script =
                Dir.Write("wrapper", "#!/bin/sh\necho $$ >> \"$NUVARO_FAKE_DAEMON_PIDS\"\n\"" +
                                         std::string(NUVARO_FAKE_DAEMON_BIN) + "\"\nexit $?\n");
            std::filesystem::permissions(Script, std::filesystem::perms::owner_all);
            Env["NUVARO_DAEMON"] = Script;
        } else if (Kind == "session") {
            Env["NUVARO_FAKE_DAEMON"] = "detach";
        } else if (Kind == "stopper") {
            Env["NUVARO_FAKE_DAEMON"] = "stop-guard";
        }
    }
    ~DaemonTreeTest() override {
        // What a failed run leaves came to the test, which adopts orphans: end it here, level by
        // level, as a killed guard's tree comes to the test in its turn.
        Shell.reset();
        for (auto Orphans = ChildrenOf(getpid()); !Orphans.empty();
             Orphans = ChildrenOf(getpid())) {
            for (const pid_t Orphan : Orphans) {
                kill(Orphan, SIGKILL);
                waitpid(Orphan, nullptr, 0);
            }
        }
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    }

    std::vector<pid_t> ListedPids() {
        std::vector<pid_t> Pids;
        std::ifstream In(Dir.File("pids"));
        for (pid_t Pid = 0; In >> Pid;) Pids.push_back(Pid);
        return Pids;
    }

    // Waits for Count daemon processes to have listed themselves.
    std::vector<pid_t> WaitForPids(size_t Count) {
        WaitUntil([&] { return ListedPids().size() >= Count; }, 60s);
        return ListedPids();
    }

    static size_t Alive(const std::vector<pid_t>& Pids) {
        return static_cast<size_t>(std::count_if(Pids.begin(), Pids.end(), ProcessAlive));
    }

    // The daemon processes still alive and the processes of the shell that the test adopted.
    size_t Left() {
        std::set<pid_t> Found;
        for (const pid_t Pid : ListedPids())
            if (ProcessAlive(Pid)) Found.insert(Pid);
        for (const pid_t Orphan : ChildrenOf(getpid())) Found.insert(Orphan);
        return Found.size();
    }

    void ShutDown() {
        EXPECT_EQ(Run({"--click", "ShutDown1"}).ExitCode, 0);
        ASSERT_TRUE(Shell->WaitExit(60s));
    }
};

TEST_P(DaemonTreeTest, TheDaemonsWholeTreeEndsWithTheShell) {
    const auto& [Kind, Ending] = GetParam();
    StartShell();
    const std::vector<pid_t> First = WaitForPids(Kind.Processes);
    ASSERT_EQ(First.size(), Kind.Processes);
    ASSERT_EQ(Alive(First), Kind.Processes);

    if (Ending == "ShutDown") {
        ShutDown();
        EXPECT_EQ(Left(), 0u);
    } else if (Ending == "SIGTERM") {
        kill(Shell->Pid(), SIGTERM);
        ASSERT_TRUE(Shell->WaitExit(60s));
        EXPECT_EQ(Left(), 0u);
    } else if (Ending == "SIGKILL") {
        Shell->Kill();
        // Nothing is left to stop it in an orderly way: the tree ends shortly after.
        WaitUntil([this] { return Left() == 0; }, 20s);
        EXPECT_EQ(Left(), 0u);
    } else if (Ending == "guard") {
        // The guard is the shell's only child. Killed, it leaves the tree to the shell, which
        // ends it when it notices.
        const std::vector<pid_t> Guards = ChildrenOf(Shell->Pid());
        ASSERT_EQ(Guards.size(), 1u);
        kill(Guards[0], SIGKILL);
        WaitUntil([&] { return Alive(First) == 0; }, 20s);
        EXPECT_EQ(Alive(First), 0u);
        // A restart runs one daemon, and ShutDown leaves nothing.
        ASSERT_EQ(Run({"--click", "RestartNuvaro1"}).ExitCode, 0);
        const std::vector<pid_t> Both = WaitForPids(2 * Kind.Processes);
        ASSERT_EQ(Both.size(), 2 * Kind.Processes);
        EXPECT_EQ(Alive(Both), Kind.Processes);
        ShutDown();
        EXPECT_EQ(Left(), 0u);
    } else {
        ASSERT_EQ(Run({"--click", "RestartNuvaro1"}).ExitCode, 0);
        const std::vector<pid_t> Both = WaitForPids(2 * Kind.Processes);
        ASSERT_EQ(Both.size(), 2 * Kind.Processes);
        // The old tree was gone before the new one started: no two daemons at once.
        EXPECT_EQ(Alive(First), 0u);
        EXPECT_EQ(Alive(Both), Kind.Processes);
        ShutDown();
        EXPECT_EQ(Left(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(KindsAndEndings, DaemonTreeTest,
                         ::testing::Combine(::testing::Values(kExecDaemon, kWrapperDaemon,
                                                              kSessionDaemon, kGuardStopper),
                                            ::testing::Values("ShutDown", "SIGTERM", "SIGKILL",
                                                              "restart", "guard")),
                         [](const auto& Info) {
                             return std::string(std::get<0>(Info.param).Name) + "_" +
                                    std::get<1>(Info.param);
                         });

}  // namespace
}  // namespace nuvaro::test
