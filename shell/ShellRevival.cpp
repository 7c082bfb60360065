// The daemon that ended by itself, started again after a pause, as a command of the queue.
#include <QCoreApplication>

#include "builtin/Caption.h"
#include "shell/DaemonEndNotice.h"
#include "shell/ShellForm.h"

namespace nuvaro {

QString TShellForm::AskForStartAgain(bool Failed) {
    if (!Seams.ProgramSettings.StartDaemonAgain()) return {};
    return RevivalNoticeLine(Revival.Ended(Failed));
}

QCoro::Task<> TShellForm::StartDaemonAgain(uint64_t Try) {
    // Cancelled meanwhile (a restart, a switch), the choice turned off, or a daemon runs again.
    if (!Revival.Take(Try) || !Seams.ProgramSettings.StartDaemonAgain() || DaemonRunning ||
        ShuttingDown)
        co_return;
    // What every start runs: the daemon, the balance, the speed marks and the icon, the proxy. A
    // failure is told below in the notice, not in a box that would hold every later command.
    co_await StartDaemon(EFailedStart::CallerTells);
    if (DaemonRunning || ShuttingDown) co_return;
    TellDaemonEnd(QCoreApplication::translate("Notifications",
                                              "The Nuvaro daemon could not be started again"),
                  AskForStartAgain(true));
}

void TShellForm::TellDaemonEnd(const QString& Title, const QString& Body) {
    Seams.Notifier.Notify(Title, Body, Translated(kMenuContext, kRestartActionText),
                          [this] { Click(QStringLiteral("RestartNuvaro1")); });
    // Told first: the start again never comes before the notice of the end it follows.
    Revival.Wait();
}

}  // namespace nuvaro
