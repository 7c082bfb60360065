#include <sys/socket.h>
#include <unistd.h>

#include <QLocalSocket>

#include "control/ControlTransport.h"
#include "control/LocalListener.h"

namespace nuvaro {

namespace {

bool SameUser(int Fd) {
    ucred Peer{};
    socklen_t Size = sizeof Peer;
    return getsockopt(Fd, SOL_SOCKET, SO_PEERCRED, &Peer, &Size) == 0 && Peer.uid == getuid();
}

}  // namespace

struct TControlListener::TPlatform {
    explicit TPlatform(std::function<void(QLocalSocket*)> Accepted)
        : Listener([Accepted = std::move(Accepted)](int Fd) {
              if (!SameUser(Fd)) {
                  close(Fd);
                  return;
              }
              auto* Socket = new QLocalSocket;
              if (!Socket->setSocketDescriptor(Fd)) {
                  close(Fd);
                  delete Socket;
                  return;
              }
              Accepted(Socket);
          }) {}

    TLocalListener Listener;
};

TControlListener::TControlListener(std::function<void(QLocalSocket*)> Accepted, QObject* Parent)
    : QObject(Parent), Platform(std::make_unique<TPlatform>(std::move(Accepted))) {}

TControlListener::~TControlListener() = default;

void TControlListener::Listen(const QString& Path) {
    Platform->Listener.Listen(Path.toStdString());
}

bool HasBytesWaiting(const QLocalSocket& Socket) {
    if (Socket.bytesAvailable() > 0) return true;
    char Byte = 0;
    return ::recv(static_cast<int>(Socket.socketDescriptor()), &Byte, 1, MSG_PEEK | MSG_DONTWAIT) >
           0;
}

void EndAnswer(QLocalSocket& Socket) {
    // Handed to the kernel now, without waiting (an answer is far smaller than a socket's
    // buffer): after a shutdown click no event loop turns again to write it later. The peer
    // reads what is buffered before it sees the end.
    Socket.flush();
    Socket.disconnectFromServer();
}

}  // namespace nuvaro
