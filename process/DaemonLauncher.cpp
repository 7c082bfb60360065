#include "process/DaemonLauncher.h"

#include <QSocketNotifier>
#include <QTimer>

namespace nuvaro {

namespace {

// How often the daemon is looked at when the system offers no descriptor for its end.
constexpr int kPollIntervalMs = 500;

}  // namespace

TDaemonLauncher::TDaemonLauncher(std::string Path, bool UsePidFd, TShellEndCommand AtShellEnd)
    : Process(std::move(Path), UsePidFd, std::move(AtShellEnd)) {}

TDaemonLauncher::~TDaemonLauncher() {
    Stop();
}

bool TDaemonLauncher::Start() {
    Unwatch();
    if (!Process.Start()) return false;
    Watch();
    return true;
}

void TDaemonLauncher::Stop() {
    // The notifier must go before the descriptor it watches is closed.
    Unwatch();
    Process.Stop();
}

void TDaemonLauncher::Watch() {
    if (Process.ExitFd() >= 0) {
        Notifier = std::make_unique<QSocketNotifier>(Process.ExitFd(), QSocketNotifier::Read);
        QObject::connect(Notifier.get(), &QSocketNotifier::activated, [this] { ChildEnded(); });
        return;
    }
    Poller = std::make_unique<QTimer>();
    Poller->setInterval(kPollIntervalMs);
    QObject::connect(Poller.get(), &QTimer::timeout, [this] { ChildEnded(); });
    Poller->start();
}

void TDaemonLauncher::Unwatch() {
    Notifier.reset();
    Poller.reset();
}

void TDaemonLauncher::ChildEnded() {
    if (!Process.ReapIfExited()) return;
    // The watcher stays, idle, until the next start or stop: it may not be deleted inside its
    // own signal.
    if (Notifier) Notifier->setEnabled(false);
    if (Poller) Poller->stop();
    if (OnExit) OnExit(Process.LastExit());
}

}  // namespace nuvaro
