/*
 * Composes the notice in two lines: how the daemon ended, then what its log said last.
 */
#include "shell/DaemonEndNotice.h"

#include "shell/DisplayText.h"

namespace nuvaro {

TDaemonEndNotice DaemonEndNotice(const TDaemonExit& How, std::string_view LastLogLine) {
    TDaemonEndNotice Notice;
    Notice.Title = QStringLiteral("The Nuvaro daemon stopped");
    // The code is a signal number or an exit status depending on Signalled: 9 can read "signal 9"
    // or "exit status 9".
    Notice.Body = How.Signalled
                      ? QStringLiteral("It was ended by signal %1.").arg(How.Code)
                      : QStringLiteral("It ended by itself with exit status %1.").arg(How.Code);
    Notice.Body += LastLogLine.empty()
                       ? QStringLiteral("\nIts log is empty.")
                       : QStringLiteral("\nThe last line of its log: ") + MessageText(LastLogLine);
    return Notice;
}

}  // namespace nuvaro
