// The control client against peers that misbehave: one that never answers, one that hangs up.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>

#include "control/ControlClient.h"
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

}  // namespace
}  // namespace nuvaro::test
