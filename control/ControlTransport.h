#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalSocket;

namespace nuvaro {

// The platform's side of the control channel's server: a Unix socket on Linux
// (ControlTransportPosix.cpp), a named pipe on Windows (ControlTransportWindows.cpp). Either way
// only a process of the same user gets a connection.
class TControlListener : public QObject {
public:
    // Accepted gets each new connection, without a parent; it owns it from then on.
    explicit TControlListener(std::function<void(QLocalSocket*)> Accepted,
                              QObject* Parent = nullptr);
    ~TControlListener() override;

    // Listens at Path. Raises std::runtime_error on failure.
    void Listen(const QString& Path);

private:
    struct TPlatform;
    std::unique_ptr<TPlatform> Platform;
};

// Whether the peer has sent bytes that Socket has not handed out yet; never waits.
bool HasBytesWaiting(const QLocalSocket& Socket);

// Ends an answer written to Socket so that the peer reads all of it, and lets the connection go:
// Socket is disconnected at once or, where that would drop what the peer has not read yet, once
// the peer has hung up or after a few seconds.
void EndAnswer(QLocalSocket& Socket);

}  // namespace nuvaro
