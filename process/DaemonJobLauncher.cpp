#include "process/DaemonJobLauncher.h"

#include <QWinEventNotifier>

namespace nuvaro {

TDaemonJobLauncher::TDaemonJobLauncher(std::string Path) : Job(std::move(Path)) {}

TDaemonJobLauncher::~TDaemonJobLauncher() {
    Stop();
}

bool TDaemonJobLauncher::Start() {
    Unwatch();
    if (!Job.Start()) return false;
    Notifier = std::make_unique<QWinEventNotifier>(Job.ExitHandle());
    QObject::connect(Notifier.get(), &QWinEventNotifier::activated, [this] { ChildEnded(); });
    return true;
}

void TDaemonJobLauncher::Stop() {
    // The notifier must go before the handle it watches is closed.
    Unwatch();
    Job.Stop();
}

void TDaemonJobLauncher::Unwatch() {
    Notifier.reset();
}

void TDaemonJobLauncher::ChildEnded() {
    if (!Job.ReapIfExited()) return;
    // The notifier stays, idle, until the next start or stop: it may not be deleted inside its
    // own signal.
    Notifier->setEnabled(false);
    // An exit code is a 32-bit value; one above INT_MAX (an NTSTATUS such as 0xC0000005) keeps
    // its bits.
    if (OnExit) OnExit({false, static_cast<int>(Job.LastExitCode())});
}

}  // namespace nuvaro
