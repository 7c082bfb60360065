#pragma once

#include <sys/types.h>
#include <QObject>
#include <QTimer>
#include <functional>
#include <string>
#include <utility>

class QSocketNotifier;

namespace nuvaro {

// A Unix socket listening at a path for the life of the object, handing each accepted
// connection's descriptor (close-on-exec, non-blocking) to Accepted, which owns it from then on.
// A failed accept never ends the listening nor removes the socket file: when descriptors or memory
// run out, accepting pauses for a moment (the connections wait in the backlog) and goes on; when
// the listening socket itself fails, it listens again at the same path.
class TLocalListener : public QObject {
public:
    explicit TLocalListener(std::function<void(int Fd)> Accepted, QObject* Parent = nullptr);
    ~TLocalListener() override;
    TLocalListener(const TLocalListener&) = delete;
    TLocalListener& operator=(const TLocalListener&) = delete;

    // Listens at Path (mode 0600), replacing a stale socket left there. Raises std::runtime_error
    // on failure.
    void Listen(const std::string& Path);

private:
    void AcceptWaiting();
    void Close();

    std::function<void(int)> Accepted;
    std::string SocketPath;
    int Fd = -1;
    std::pair<dev_t, ino_t> SocketFile;   // the file that Fd is bound to
    QSocketNotifier* Notifier = nullptr;  // a child of this object
    QTimer Resume;
};

}  // namespace nuvaro
