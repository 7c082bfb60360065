#include "control/LocalListener.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace nuvaro {

namespace {

// Connections taken per turn of the event loop: a burst does not hold the loop.
constexpr int kAcceptBatch = 64;
// How long accepting pauses when no descriptor is left: long enough not to spin, short enough
// that a waiting status request is hardly delayed.
constexpr int kResumeMs = 100;

std::runtime_error ListenError(const std::string& Path, int Code) {
    return std::runtime_error("cannot listen at " + Path + ": " + std::strerror(Code));
}

}  // namespace

TLocalListener::TLocalListener(std::function<void(int)> OnAccepted, QObject* Parent)
    : QObject(Parent), Accepted(std::move(OnAccepted)) {
    Resume.setSingleShot(true);
    connect(&Resume, &QTimer::timeout, this, [this] {
        if (Notifier != nullptr) {
            Notifier->setEnabled(true);
            return;
        }
        try {
            Listen(SocketPath);
        } catch (const std::exception&) {
            Resume.start(kResumeMs);
        }
    });
}

TLocalListener::~TLocalListener() {
    Close();
}

void TLocalListener::Listen(const std::string& Path) {
    Close();
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    if (Path.size() >= sizeof Address.sun_path) throw ListenError(Path, ENAMETOOLONG);
    std::memcpy(Address.sun_path, Path.c_str(), Path.size() + 1);

    const int Socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (Socket < 0) throw ListenError(Path, errno);
    unlink(Path.c_str());
    // Nobody can connect before listen(): the mode is set in between.
    if (bind(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) != 0 ||
        chmod(Path.c_str(), 0600) != 0 || listen(Socket, SOMAXCONN) != 0) {
        const int Code = errno;
        close(Socket);
        throw ListenError(Path, Code);
    }
    struct stat Named {};
    stat(Path.c_str(), &Named);
    Fd = Socket;
    SocketPath = Path;
    SocketFile = {Named.st_dev, Named.st_ino};
    Notifier = new QSocketNotifier(Fd, QSocketNotifier::Read, this);
    connect(Notifier, &QSocketNotifier::activated, this, &TLocalListener::AcceptWaiting);
}

void TLocalListener::AcceptWaiting() {
    for (int I = 0; I < kAcceptBatch; ++I) {
        const int Client = accept4(Fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (Client >= 0) {
            Accepted(Client);
            continue;
        }
        switch (errno) {
            case EAGAIN:
                return;
            case EINTR:
            case ECONNABORTED:
            case EPROTO:
                continue;
            case EMFILE:
            case ENFILE:
            case ENOBUFS:
            case ENOMEM:
                Notifier->setEnabled(false);
                Resume.start(kResumeMs);
                return;
            default:
                // The listening socket itself failed: a new one takes its place.
                Close();
                Resume.start(0);
                return;
        }
    }
}

void TLocalListener::Close() {
    Resume.stop();
    if (Notifier != nullptr) {
        // Close may run inside the notifier's own signal: it goes once that has returned.
        Notifier->setEnabled(false);
        Notifier->deleteLater();
        Notifier = nullptr;
    }
    if (Fd < 0) return;
    // The file goes with the socket, unless another socket has taken its name since.
    struct stat Named {};
    if (stat(SocketPath.c_str(), &Named) == 0 &&
        std::pair(Named.st_dev, Named.st_ino) == SocketFile)
        unlink(SocketPath.c_str());
    close(Fd);
    Fd = -1;
}

}  // namespace nuvaro
