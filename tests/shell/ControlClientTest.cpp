// The control client against peers that misbehave: one that never answers, one that hangs up,
// one of another user; and where the client and the shell look for each other.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <limits>
#include <string>
#include <thread>

#include "control/ControlClient.h"
#include "control/ControlPath.h"
#include "support/TempDir.h"

namespace nuvaro::test {
namespace {

using namespace std::chrono_literals;

// A listening socket where the shell's would be.
class TPeer {
public:
    explicit TPeer(const std::string& Path) {
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        std::strncpy(Address.sun_path, Path.c_str(), sizeof Address.sun_path - 1);
        Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (bind(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) != 0 ||
            listen(Fd, 4) != 0)
            ADD_FAILURE() << "cannot listen at " << Path;
    }
    ~TPeer() { close(Fd); }
    TPeer(const TPeer&) = delete;
    TPeer& operator=(const TPeer&) = delete;

    int Accept() const { return accept4(Fd, nullptr, nullptr, SOCK_CLOEXEC); }

private:
    int Fd = -1;
};

class ControlClientTest : public ::testing::Test {
protected:
    TTempDir Dir;
    std::string Socket = Dir.File("nuvaro-shell");
    TPeer Peer{Socket};
};

TEST_F(ControlClientTest, APeerThatNeverAnswersIsATimeOut) {
    auto Reply = std::async(std::launch::async,
                            [this] { return SendControlCommand(Socket, "status", 300ms); });
    const int Connection = Peer.Accept();
    ASSERT_GE(Connection, 0);
    // The safety net ends the wait, and with it a client without a time limit, when the test
    // fails.
    const bool Returned = Reply.wait_for(60s) == std::future_status::ready;
    close(Connection);
    EXPECT_TRUE(Returned);
    const TControlReply Result = Reply.get();
    EXPECT_TRUE(Result.Connected);
    EXPECT_FALSE(Result.Ok);
    EXPECT_NE(Result.Error.find("did not answer within"), std::string::npos) << Result.Error;
}

TEST_F(ControlClientTest, APeerThatHangsUpIsAnErrorNotSigpipe) {
    // A command longer than the socket's buffers: the client is still writing when the peer
    // closes, so its write fails. It runs in a child so that SIGPIPE would show as its end.
    const std::string Command = "click " + std::string(8 << 20, 'x');
    const pid_t Client = fork();
    ASSERT_GE(Client, 0);
    if (Client == 0) {
        const TControlReply Result = SendControlCommand(Socket, Command, 60s);
        _exit(Result.Connected && !Result.Ok && !Result.Error.empty() ? 0 : 1);
    }
    close(Peer.Accept());
    int Status = 0;
    ASSERT_EQ(waitpid(Client, &Status, 0), Client);
    EXPECT_FALSE(WIFSIGNALED(Status)) << "signal " << WTERMSIG(Status);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
}

TEST_F(ControlClientTest, AnAnswerWithinTheLimitIsRead) {
    auto Reply = std::async(std::launch::async,
                            [this] { return SendControlCommand(Socket, "status", 60s); });
    const int Connection = Peer.Accept();
    ASSERT_GE(Connection, 0);
    char Line[7] = {};
    ASSERT_EQ(read(Connection, Line, sizeof Line), 7);
    EXPECT_EQ(std::string(Line, 7), "status\n");
    const std::string Answer = "ok\ntray\tIdleIcon\n";
    ASSERT_EQ(write(Connection, Answer.data(), Answer.size()), static_cast<ssize_t>(Answer.size()));
    close(Connection);
    const TControlReply Result = Reply.get();
    EXPECT_TRUE(Result.Ok);
    EXPECT_EQ(Result.Payload, "tray\tIdleIcon\n");
}

// A peer may send an answer without end: the client keeps no more than its limit and gives up,
// while an answer of exactly the limit is still read whole.
TEST_F(ControlClientTest, AnAnswerBeyondTheLimitIsCutOff) {
    constexpr size_t kEndless = std::numeric_limits<size_t>::max();
    const struct {
        const char* Name;
        size_t Size;  // of the whole answer, "ok\n" included
        bool Ok;
    } Cases[] = {{"at the limit", kControlAnswerLimit, true},
                 {"one byte over", kControlAnswerLimit + 1, false},
                 {"endless", kEndless, false}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto Reply = std::async(std::launch::async,
                                [this] { return SendControlCommand(Socket, "status", 20s); });
        const int Connection = Peer.Accept();
        ASSERT_GE(Connection, 0);
        // Each send blocks until the client reads or hangs up.
        std::thread Sender([Connection, Size = Case.Size] {
            const std::string Block(65536, 'x');
            bool Open = send(Connection, "ok\n", 3, MSG_NOSIGNAL) == 3;
            for (size_t Sent = 3; Open && Sent < Size;) {
                const ssize_t N = send(Connection, Block.data(),
                                       std::min(Block.size(), Size - Sent), MSG_NOSIGNAL);
                Open = N > 0;
                if (Open) Sent += static_cast<size_t>(N);
            }
            shutdown(Connection, SHUT_WR);
        });
        const bool Returned = Reply.wait_for(60s) == std::future_status::ready;
        shutdown(Connection, SHUT_RDWR);
        Sender.join();
        close(Connection);
        ASSERT_TRUE(Returned);
        const TControlReply Result = Reply.get();
        EXPECT_TRUE(Result.Connected);
        EXPECT_EQ(Result.Ok, Case.Ok) << Result.Error;
        if (Case.Ok) {
            EXPECT_EQ(Result.Payload.size(), kControlAnswerLimit - 3);
        } else {
            EXPECT_EQ(Result.Error, "the shell's answer is longer than 1 MiB");
            EXPECT_TRUE(Result.Payload.empty());
        }
    }
}

// A listener of another user, wherever it is, is told nothing and believed in nothing.
TEST_F(ControlClientTest, AListenerOfAnotherUserIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
    const std::string Impostor = Dir.File("impostor");
    int Ready[2];
    ASSERT_EQ(pipe(Ready), 0);
    const pid_t Other = fork();
    ASSERT_GE(Other, 0);
    if (Other == 0) {
        // The kernel records the listener's user when it starts to listen.
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        std::strncpy(Address.sun_path, Impostor.c_str(), sizeof Address.sun_path - 1);
        const int Fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (bind(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) != 0 ||
            setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0 ||
            listen(Fd, 4) != 0)
            _exit(2);
        close(Ready[0]);
        close(Ready[1]);
        const int Connection = accept(Fd, nullptr, nullptr);
        char Byte = 0;
        // 0: the client hung up without a word.
        _exit(Connection >= 0 && read(Connection, &Byte, 1) == 0 ? 0 : 1);
    }
    close(Ready[1]);
    char Byte = 0;
    ASSERT_EQ(read(Ready[0], &Byte, 1), 0);
    close(Ready[0]);

    const TControlReply Result = SendControlCommand(Impostor, "status", 10s);
    EXPECT_FALSE(Result.Ok);
    EXPECT_NE(Result.Error.find("another user"), std::string::npos) << Result.Error;
    EXPECT_EQ(Result.Payload, "");
    int Status = 0;
    ASSERT_EQ(waitpid(Other, &Status, 0), Other);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
}

// A runtime directory others can write into (or enter, or that is theirs) could hold their
// listener or their lock: the client and the shell then both use the private fallback.
TEST(ControlPaths, OnlyAPrivateRuntimeDirectoryOfTheUserIsUsed) {
    TTempDir Dir;
    const std::string Fallback = "/tmp/nuvaro-shell-" + std::to_string(getuid());
    const uid_t Other = getuid() == 65534 ? 65533 : 65534;
    const struct {
        const char* Name;
        mode_t Mode;
        uid_t Owner;
        bool Used;
    } Cases[] = {
        {"private", 0700, getuid(), true}, {"shared", 01777, getuid(), false},
        {"open", 0777, getuid(), false},   {"group", 0750, getuid(), false},
        {"theirs", 0700, Other, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        if (Case.Owner != getuid() && geteuid() != 0) continue;  // needs root to give it away
        const std::string Runtime = Dir.File(Case.Name);
        ASSERT_EQ(mkdir(Runtime.c_str(), 0700), 0);
        ASSERT_EQ(chmod(Runtime.c_str(), Case.Mode), 0);
        ASSERT_EQ(chown(Runtime.c_str(), Case.Owner, static_cast<gid_t>(-1)), 0);
        const TControlPaths Paths = FindControlPaths(Runtime.c_str());
        EXPECT_EQ(Paths.Directory, Case.Used ? Runtime : Fallback);
        EXPECT_EQ(Paths.Socket, Paths.Directory + "/nuvaro-shell");
        EXPECT_EQ(Paths.Lock, Paths.Directory + "/nuvaro-shell.lock");
    }
    for (const char* Unusable : {static_cast<const char*>(nullptr), "", "/nonexistent/run"})
        EXPECT_EQ(FindControlPaths(Unusable).Directory, Fallback);
}

}  // namespace
}  // namespace nuvaro::test
