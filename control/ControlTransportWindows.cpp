#include <windows.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <stdexcept>

#include "control/ControlTransport.h"

namespace nuvaro {

namespace {

// How long an answered client may take to read the answer and hang up.
constexpr int kHangUpTimeoutMs = 5000;

}  // namespace

// Qt's local server is a named pipe there. Its access list names this user alone, so the system
// refuses every other user's client.
struct TControlListener::TPlatform {
    QLocalServer Server;
};

TControlListener::TControlListener(std::function<void(QLocalSocket*)> Accepted, QObject* Parent)
    : QObject(Parent), Platform(std::make_unique<TPlatform>()) {
    QLocalServer& Server = Platform->Server;
    Server.setSocketOptions(QLocalServer::UserAccessOption);
    Server.setMaxPendingConnections(64);
    connect(&Server, &QLocalServer::newConnection, this, [&Server, Accepted] {
        while (QLocalSocket* Socket = Server.nextPendingConnection()) {
            Socket->setParent(nullptr);
            Accepted(Socket);
        }
    });
}

TControlListener::~TControlListener() = default;

void TControlListener::Listen(const QString& Path) {
    if (!Platform->Server.listen(Path))
        throw std::runtime_error(Path.toStdString() + ": " +
                                 Platform->Server.errorString().toStdString());
}

bool HasBytesWaiting(const QLocalSocket& Socket) {
    if (Socket.bytesAvailable() > 0) return true;
    DWORD Waiting = 0;
    return PeekNamedPipe(reinterpret_cast<HANDLE>(Socket.socketDescriptor()), nullptr, 0, nullptr,
                         &Waiting, nullptr) &&
           Waiting > 0;
}

void EndAnswer(QLocalSocket& Socket) {
    // Disconnecting a pipe throws away what the client has not read yet. So the answer ends with
    // a NUL byte, and the client hangs up once it has read it; a client that does not is cut
    // off after a while. The write starts now: after a shutdown click no event loop turns again,
    // and the system keeps what was written for the client when the shell's handles close.
    Socket.write("", 1);
    Socket.flush();
    QTimer::singleShot(kHangUpTimeoutMs, &Socket, [&Socket] { Socket.abort(); });
}

}  // namespace nuvaro
