// The control channel on Windows: the shell's server on its named pipe and the client of a second
// start, in one process (the server's event loop on this thread, the client on another).
#include <gtest/gtest.h>
#include <windows.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "control/ControlClient.h"
#include "control/ControlPath.h"
#include "control/ControlServer.h"

namespace nuvaro::test {
namespace {

using namespace std::chrono_literals;

// Turns the event loop until the client's reply is there.
TControlReply Await(std::future<TControlReply>& Reply) {
    QElapsedTimer Waited;
    Waited.start();
    while (Reply.wait_for(0ms) != std::future_status::ready && Waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(Reply.wait_for(0ms), std::future_status::ready) << "no reply within 30 s";
    return Reply.get();
}

class ControlPipeTest : public ::testing::Test {
protected:
    // A name of this test's own, so that a running shell is never disturbed.
    std::string Pipe = "\\\\.\\pipe\\nuvaro-shell-test-" + std::to_string(GetCurrentProcessId());
    QString StatusText = "item\tBalance0001\tBalance: 3.0000\t-\n";
    int Clicks = 0;
    int Dismissed = 0;
    TControlServer Server{{[this] { return StatusText; },
                           [this](const QString& Name, std::function<void()> Done) {
                               if (Name != "USAserver1") return QStringLiteral("no such item");
                               ++Clicks;
                               Done();
                               return QString();
                           },
                           [this] { return ++Dismissed == 1; }, [] { return QString(); },
                           [](std::function<void(QString)>) { return QStringLiteral("none"); }},
                          ControlLimitsFor(16384)};

    void SetUp() override { Server.Listen(QString::fromStdString(Pipe)); }

    TControlReply Ask(const std::string& Command) {
        auto Reply = std::async(std::launch::async,
                                [this, Command] { return SendControlCommand(Pipe, Command, 10s); });
        return Await(Reply);
    }
};

TEST_F(ControlPipeTest, CommandsGetTheirAnswers) {
    struct TCase {
        std::string Command;
        bool Ok;
        std::string Payload;
        std::string Error;
    };
    const std::string Status = StatusText.toStdString();
    for (const TCase& Case :
         {TCase{"status", true, Status, ""}, TCase{"click USAserver1", true, Status, ""},
          TCase{"click Nothing1", false, Status, "no such item"}, TCase{"dismiss", true, "", ""},
          TCase{"dismiss", false, "", "no message box is open"},
          TCase{"reboot", false, "", "unknown command"}}) {
        SCOPED_TRACE(Case.Command);
        const TControlReply Reply = Ask(Case.Command);
        EXPECT_TRUE(Reply.Connected);
        EXPECT_EQ(Reply.Ok, Case.Ok);
        EXPECT_EQ(Reply.Payload, Case.Payload);
        EXPECT_EQ(Reply.Error, Case.Error);
    }
    EXPECT_EQ(Clicks, 1);
}

// An answer far larger than the pipe's buffer arrives whole: the server keeps its end open until
// the client has read all of it.
TEST_F(ControlPipeTest, ALargeAnswerArrivesWhole) {
    StatusText.clear();
    for (int Line = 0; Line < 20000; ++Line) StatusText += QString("item\tN%1\tx\t-\n").arg(Line);
    for (int Round = 0; Round < 5; ++Round) {
        const TControlReply Reply = Ask("status");
        ASSERT_TRUE(Reply.Ok) << Reply.Error;
        EXPECT_EQ(Reply.Payload, StatusText.toStdString());
    }
}

// Many clients one after another each get their whole answer, however the client and the server
// are scheduled.
TEST_F(ControlPipeTest, EveryAnswerArrives) {
    for (int Round = 0; Round < 100; ++Round) {
        const TControlReply Reply = Ask("status");
        ASSERT_TRUE(Reply.Ok) << "round " << Round << ": " << Reply.Error;
        ASSERT_EQ(Reply.Payload, StatusText.toStdString()) << "round " << Round;
    }
}

TEST(ControlPipeWithoutShell, NoListenerIsNoShell) {
    const TControlReply Reply =
        SendControlCommand("\\\\.\\pipe\\nuvaro-shell-nobody-listens", "status", 2s);
    EXPECT_FALSE(Reply.Connected);
    EXPECT_FALSE(Reply.Ok);
}

// A peer that answers without end: the client keeps no more than its limit, hangs up and says so.
TEST(ControlPipeWithoutShell, AnEndlessAnswerIsCutOff) {
    const std::string Pipe =
        "\\\\.\\pipe\\nuvaro-shell-endless-" + std::to_string(GetCurrentProcessId());
    const HANDLE Server = CreateNamedPipeA(Pipe.c_str(), PIPE_ACCESS_DUPLEX,
                                           PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                           1, 65536, 65536, 0, nullptr);
    ASSERT_NE(Server, INVALID_HANDLE_VALUE);
    std::thread Sender([Server] {
        if (!ConnectNamedPipe(Server, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
        const std::string Block = "ok\n" + std::string(65536, 'x');
        DWORD Written = 0;
        // Each write waits for the client to read; the client's hanging up ends them.
        while (
            WriteFile(Server, Block.data(), static_cast<DWORD>(Block.size()), &Written, nullptr)) {
        }
    });
    const TControlReply Reply = SendControlCommand(Pipe, "status", 20s);
    Sender.join();
    CloseHandle(Server);
    EXPECT_TRUE(Reply.Connected);
    EXPECT_FALSE(Reply.Ok);
    EXPECT_EQ(Reply.Error, "the shell's answer is longer than 1 MiB");
}

TEST(ControlPaths, NamedForTheUserAndHeldOnce) {
    const std::vector<TControlPaths> Places = FindControlPaths(std::getenv);
    ASSERT_EQ(Places.size(), 1u);
    const TControlPaths& Paths = Places.front();
    EXPECT_TRUE(Paths.Socket.starts_with("\\\\.\\pipe\\nuvaro-shell-S-1-")) << Paths.Socket;
    EXPECT_TRUE(Paths.Lock.starts_with("Global\\nuvaro-shell-S-1-")) << Paths.Lock;
    const std::string Lock = Paths.Lock + "-test-" + std::to_string(GetCurrentProcessId());
    {
        const TInstanceLock First(Lock);
        EXPECT_TRUE(First.Acquired());
        const TInstanceLock Second(Lock);
        EXPECT_FALSE(Second.Acquired());
    }
    const TInstanceLock Again(Lock);
    EXPECT_TRUE(Again.Acquired());
}

}  // namespace
}  // namespace nuvaro::test

int main(int Argc, char** Argv) {
    QCoreApplication App(Argc, Argv);
    ::testing::InitGoogleTest(&Argc, Argv);
    return RUN_ALL_TESTS();
}
