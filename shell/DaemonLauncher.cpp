#include "shell/DaemonLauncher.h"

#include <QSocketNotifier>

namespace nuvaro {

TDaemonLauncher::TDaemonLauncher(std::string Path) : Process(std::move(Path)) {}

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
    if (Process.ExitFd() < 0) return;
    Notifier = std::make_unique<QSocketNotifier>(Process.ExitFd(), QSocketNotifier::Read);
    QObject::connect(Notifier.get(), &QSocketNotifier::activated, [this] { ChildEnded(); });
}

void TDaemonLauncher::Unwatch() {
    Notifier.reset();
}

void TDaemonLauncher::ChildEnded() {
    Notifier->setEnabled(false);
    if (!Process.ReapIfExited()) {
        Notifier->setEnabled(true);
        return;
    }
    // The notifier stays, disabled, until the next start or stop: it may not be deleted inside
    // its own signal.
    if (OnExit) OnExit();
}

}  // namespace nuvaro
