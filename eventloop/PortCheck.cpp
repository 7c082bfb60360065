#include "eventloop/PortCheck.h"

#include <QTcpSocket>
#include <QTimer>
#include <memory>

#include "eventloop/OneShot.h"

namespace nuvaro {

QCoro::Task<bool> PortAccepts(QString Host, int Port, int TimeoutMs) {
    auto Shot = std::make_shared<TOneShot<bool>>();
    // The answer resumes this coroutine inside the socket's own signal: the socket goes later.
    auto* Socket = new QTcpSocket;
    QObject::connect(Socket, &QTcpSocket::connected, Socket, [Shot] { Shot->Complete(true); });
    QObject::connect(Socket, &QTcpSocket::errorOccurred, Socket, [Shot] { Shot->Complete(false); });
    QTimer::singleShot(TimeoutMs, Socket, [Shot] { Shot->Complete(false); });
    Socket->connectToHost(Host, static_cast<quint16>(Port));
    const bool Accepted = co_await *Shot;
    Socket->disconnect();
    Socket->abort();
    Socket->deleteLater();
    co_return Accepted;
}

}  // namespace nuvaro
