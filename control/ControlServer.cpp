#include "control/ControlServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <stdexcept>

namespace nuvaro {

namespace {

constexpr qsizetype kMaxCommandBytes = 4096;

bool SameUser(const QLocalSocket* Socket) {
    ucred Peer{};
    socklen_t Size = sizeof Peer;
    return getsockopt(static_cast<int>(Socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &Peer,
                      &Size) == 0 &&
           Peer.uid == getuid();
}

}  // namespace

TControlServer::TControlServer(TControlHooks ControlHooks, QObject* Parent)
    : QObject(Parent), Hooks(std::move(ControlHooks)) {
    Server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&Server, &QLocalServer::newConnection, this, &TControlServer::Accept);
}

void TControlServer::Listen(const QString& Path) {
    QLocalServer::removeServer(Path);
    if (!Server.listen(Path))
        throw std::runtime_error("cannot listen at " + Path.toStdString() + ": " +
                                 Server.errorString().toStdString());
}

void TControlServer::Accept() {
    while (QLocalSocket* Socket = Server.nextPendingConnection()) {
        connect(Socket, &QLocalSocket::disconnected, Socket, &QObject::deleteLater);
        if (!SameUser(Socket)) {
            Socket->abort();
            continue;
        }
        auto Buffer = std::make_shared<QByteArray>();
        connect(Socket, &QLocalSocket::readyRead, this, [this, Socket, Buffer] {
            *Buffer += Socket->readAll();
            const qsizetype LineEnd = Buffer->indexOf('\n');
            if (LineEnd < 0) {
                if (Buffer->size() > kMaxCommandBytes) Socket->abort();
                return;
            }
            disconnect(Socket, &QLocalSocket::readyRead, this, nullptr);
            Serve(Socket, Buffer->left(LineEnd));
        });
    }
}

void TControlServer::Serve(QLocalSocket* Socket, const QByteArray& Line) {
    const QString Command = QString::fromUtf8(Line);
    if (Command == "status") {
        Answer(Socket, {}, Hooks.Status());
    } else if (Command == "dismiss") {
        Answer(Socket, Hooks.Dismiss() ? QString() : QStringLiteral("no message box is open"), {});
    } else if (Command.startsWith("click ")) {
        // Asked for from the event loop, not inside this socket's signal: the handler may start
        // at once and open modal boxes whose loops serve further connections.
        QTimer::singleShot(0, this,
                           [this, Target = QPointer<QLocalSocket>(Socket), Name = Command.mid(6)] {
                               const QString Error = Hooks.Click(Name, [this, Target] {
                                   if (Target) Answer(Target, {}, Hooks.Status());
                               });
                               if (!Error.isEmpty() && Target)
                                   Answer(Target, Error, Hooks.Status());
                           });
    } else {
        Answer(Socket, QStringLiteral("unknown command"), {});
    }
}

void TControlServer::Answer(QLocalSocket* Socket, const QString& Error, const QString& Payload) {
    const QString Head = Error.isEmpty() ? QStringLiteral("ok") : QStringLiteral("error ") + Error;
    Socket->write((Head + '\n' + Payload).toUtf8());
    // Handed to the kernel now, without waiting (an answer is far smaller than a socket's
    // buffer): after a shutdown click no event loop turns again to write it later.
    Socket->flush();
    Socket->disconnectFromServer();
}

}  // namespace nuvaro
