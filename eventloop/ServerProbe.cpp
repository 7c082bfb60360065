#include "eventloop/ServerProbe.h"

#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <utility>

#include "eventloop/OneShot.h"
#include "eventloop/ResetOnClose.h"

namespace nuvaro {

namespace {

// The object goes from the event loop: its end may be asked for inside its own signal.
class TQtPending : public IPending {
public:
    explicit TQtPending(QObject* Owned) : Object(Owned) {}
    ~TQtPending() override {
        Object->disconnect();
        if (auto* Socket = qobject_cast<QTcpSocket*>(Object)) {
            if (Socket->state() == QAbstractSocket::ConnectedState)
                ResetOnClose(Socket->socketDescriptor());
            Socket->abort();
        }
        if (auto* Timer = qobject_cast<QTimer*>(Object)) Timer->stop();
        Object->deleteLater();
    }

private:
    QObject* Object;
};

// A connect's outcome, reported once and never after its attempt has ended. Qt may queue a second
// outcome (the server's close just after the connect) before the first is delivered, and a queued
// call is delivered even after its connection was cut.
struct TConnectOutcome {
    std::function<void(bool)> Done;
    bool Open = true;
    void Report(bool Accepted) {
        if (std::exchange(Open, false)) Done(Accepted);
    }
};

class TQtConnect : public IPending {
public:
    TQtConnect(QTcpSocket* Socket, std::shared_ptr<TConnectOutcome> Pending)
        : Attempt(Socket), Outcome(std::move(Pending)) {}
    ~TQtConnect() override { Outcome->Open = false; }

private:
    TQtPending Attempt;
    std::shared_ptr<TConnectOutcome> Outcome;
};

}  // namespace

struct TLoopServerProbe::TRun {
    TRun(ITimers& Clock, IConnector& Connector) : Survey(Clock, Connector) {}
    TServerSurvey Survey;
    TOneShot<std::vector<TServerResult>> Shot;
};

TLoopServerProbe::TLoopServerProbe() {
    Started.start();
}

TLoopServerProbe::~TLoopServerProbe() {
    CancelAll();
}

int64_t TLoopServerProbe::NowMs() const {
    return Started.elapsed();
}

QCoro::Task<std::vector<TServerResult>> TLoopServerProbe::Measure(
    std::vector<std::string> Addresses, int Port, EMeasure How) {
    ITimers& Clock = *this;
    IConnector& Connector = *this;
    auto Run = std::make_shared<TRun>(Clock, Connector);
    Runs.push_back(Run);
    Run->Survey.Start(Addresses, Port, How,
                      [Shot = &Run->Shot](std::vector<TServerResult> Results) {
                          Shot->Complete(std::move(Results));
                      });
    // The run stays until its awaiter has resumed: the results are moved out of it.
    struct TForget {
        std::list<std::shared_ptr<TRun>>& Runs;
        std::shared_ptr<TRun> Run;
        ~TForget() { Runs.remove(Run); }
    } Forget{Runs, Run};
    co_return co_await Run->Shot;
}

void TLoopServerProbe::CancelAll() {
    for (const auto& Run : std::list(Runs)) Run->Shot.Cancel();
}

std::unique_ptr<IPending> TLoopServerProbe::After(int Milliseconds, std::function<void()> Fire) {
    auto* Timer = new QTimer;
    Timer->setSingleShot(true);
    QObject::connect(Timer, &QTimer::timeout, Timer, std::move(Fire));
    Timer->start(Milliseconds);
    return std::make_unique<TQtPending>(Timer);
}

std::unique_ptr<IPending> TLoopServerProbe::Connect(const std::string& Address, int Port,
                                                    std::function<void(bool)> Done) {
    auto* Socket = new QTcpSocket;
    auto Outcome = std::make_shared<TConnectOutcome>(TConnectOutcome{std::move(Done)});
    // Queued: a refusal that comes inside connectToHost is still reported later.
    QObject::connect(
        Socket, &QTcpSocket::connected, Socket, [Outcome] { Outcome->Report(true); },
        Qt::QueuedConnection);
    QObject::connect(
        Socket, &QTcpSocket::errorOccurred, Socket, [Outcome] { Outcome->Report(false); },
        Qt::QueuedConnection);
    Socket->connectToHost(QString::fromStdString(Address), static_cast<quint16>(Port));
    return std::make_unique<TQtConnect>(Socket, std::move(Outcome));
}

}  // namespace nuvaro
