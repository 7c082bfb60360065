// The servers measured with the shell's own connects on a real event loop, against servers on
// loopback addresses.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "eventloop/ServerProbe.h"

namespace nuvaro {
namespace {

// A server that takes each connection and closes it at once, in a thread of its own as another
// program would: the connect's success and the server's close reach the shell close together.
class TClosingServer {
public:
    TClosingServer(const QString& Address, quint16 Port) {
        Worker.moveToThread(&Thread);
        Thread.start();
        QMetaObject::invokeMethod(
            &Worker,
            [&] {
                Server = new QTcpServer;
                QObject::connect(Server, &QTcpServer::newConnection, Server, [this] {
                    while (QTcpSocket* Client = Server->nextPendingConnection()) {
                        Client->close();
                        Client->deleteLater();
                    }
                });
                if (Server->listen(QHostAddress(Address), Port)) BoundPort = Server->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }
    ~TClosingServer() {
        QMetaObject::invokeMethod(
            &Worker, [this] { delete Server; }, Qt::BlockingQueuedConnection);
        Thread.quit();
        Thread.wait();
    }
    TClosingServer(const TClosingServer&) = delete;
    TClosingServer& operator=(const TClosingServer&) = delete;

    // 0 when it does not listen.
    quint16 Port() const { return BoundPort; }

private:
    QThread Thread;
    QObject Worker;
    QTcpServer* Server = nullptr;
    quint16 BoundPort = 0;
};

std::vector<TServerResult> MeasureNow(IServerProbe& Probe, std::vector<std::string> Addresses,
                                      int Port, EMeasure How) {
    std::optional<std::vector<TServerResult>> Got;
    auto Run = [&]() -> QCoro::Task<> {
        Got = co_await Probe.Measure(std::move(Addresses), Port, How);
    };
    const QCoro::Task<> Task = Run();
    while (!Got) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return *Got;
}

// Each connect is reported once: the server's close after its accept is no second report, also
// when it comes before the first one was delivered, and nothing is reported after the measure.
TEST(ServerProbeTest, ServersThatCloseAtOnceAnswerEachTryOnce) {
    const std::vector<std::string> Addresses = {"127.0.0.61", "127.0.0.62", "127.0.0.63",
                                                "127.0.0.64", "127.0.0.65"};
    std::vector<std::unique_ptr<TClosingServer>> Servers;
    quint16 Port = 0;
    for (const std::string& Address : Addresses) {
        Servers.push_back(std::make_unique<TClosingServer>(QString::fromStdString(Address), Port));
        Port = Servers.back()->Port();
        ASSERT_NE(Port, 0) << Address;
    }
    TLoopServerProbe Probe;
    for (int Round = 0; Round < 100; ++Round) {
        SCOPED_TRACE(Round);
        const std::vector<TServerResult> Results =
            MeasureNow(Probe, Addresses, Port, EMeasure::UntilAnswer);
        ASSERT_EQ(Results.size(), Addresses.size());
        for (const TServerResult& Result : Results)
            ASSERT_EQ(Result.Answer, EServerAnswer::Answered);
        // What the event loop still holds of this measure is delivered before the next one.
        QElapsedTimer Spent;
        Spent.start();
        while (Spent.elapsed() < 20) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

}  // namespace
}  // namespace nuvaro

int main(int Argc, char** Argv) {
    ::testing::InitGoogleTest(&Argc, Argv);
    QCoreApplication App(Argc, Argv);
    return RUN_ALL_TESTS();
}
