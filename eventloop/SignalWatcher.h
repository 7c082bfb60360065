#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace nuvaro {

// Turns SIGTERM and SIGINT into a Qt signal delivered by the event loop (through a self-pipe), so
// that they end the shell the way "ShutDown" does. One watcher per process.
class TSignalWatcher : public QObject {
    Q_OBJECT

public:
    explicit TSignalWatcher(QObject* Parent = nullptr);
    ~TSignalWatcher() override;

signals:
    void Received(int Signal);

private:
    void Drain();

    int ReadFd = -1;
    std::unique_ptr<QSocketNotifier> Notifier;
};

}  // namespace nuvaro
