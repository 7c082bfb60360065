// How the shell's connect ends, seen from the server's side.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <QCoreApplication>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "eventloop/ServerProbe.h"

namespace nuvaro {
namespace {

// A check sends nothing, so its connection ends with a reset: no close handshake is paid for.
TEST(ServerProbeResetTest, AConnectThatAnsweredEndsWithAReset) {
    // The kernel completes the handshake for a listening socket by itself, so the probe's connect
    // succeeds though nobody has called accept yet.
    const int Listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(Listener, 0);
    // The port stays zero here, so bind picks a free one and getsockname below reads it back.
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = inet_addr("127.0.0.71");
    ASSERT_EQ(bind(Listener, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);
    ASSERT_EQ(listen(Listener, 4), 0);
    socklen_t Length = sizeof Address;
    ASSERT_EQ(getsockname(Listener, reinterpret_cast<sockaddr*>(&Address), &Length), 0);

    TLoopServerProbe Probe;
    std::optional<std::vector<TServerResult>> Got;
    const int Port = ntohs(Address.sin_port);
    // The coroutine reaches its captures through this closure, so Run has to outlive the task.
    auto Run = [&]() -> QCoro::Task<> {
        std::vector<std::string> Servers = {"127.0.0.71"};
        Got = co_await Probe.Measure(std::move(Servers), Port, EMeasure::UntilAnswer);
    };
    const QCoro::Task<> Task = Run();
    while (!Got) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(Got->at(0).Answer, EServerAnswer::Answered);
    // Whatever the probe left to deleteLater has to be gone before the server looks; processEvents
    // alone does not carry out such deletes here, hence the explicit call after it.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const int Accepted = accept(Listener, nullptr, nullptr);
    ASSERT_GE(Accepted, 0);
    char Byte = 0;
    const ssize_t Read = recv(Accepted, &Byte, 1, 0);
    // errno is taken at once, before the expectations can overwrite it. An orderly close would
    // give a Read of 0 instead.
    const int Error = errno;
    EXPECT_EQ(Read, -1) << "the connection ended with the close's handshake";
    EXPECT_EQ(Error, ECONNRESET);
    close(Accepted);
    close(Listener);
}

}  // namespace
}  // namespace nuvaro
