#include "shell/DaemonEndNotice.h"

#include <QCoreApplication>

#include "shell/DisplayText.h"

namespace nuvaro {

namespace {

QString Text(const char* Source) {
    return QCoreApplication::translate("Notifications", Source);
}

}  // namespace

TDaemonEndNotice DaemonEndNotice(const TDaemonExit& How, std::string_view LastLogLine) {
    TDaemonEndNotice Notice;
    Notice.Title = Text(QT_TRANSLATE_NOOP("Notifications", "The Nuvaro daemon stopped"));
    Notice.Body =
        How.Signalled
            ? Text(QT_TRANSLATE_NOOP("Notifications", "It was ended by signal %1.")).arg(How.Code)
            : Text(QT_TRANSLATE_NOOP("Notifications", "It ended by itself with exit status %1."))
                  .arg(How.Code);
    Notice.Body += '\n';
    Notice.Body += LastLogLine.empty()
                       ? Text(QT_TRANSLATE_NOOP("Notifications", "Its log is empty."))
                       : Text(QT_TRANSLATE_NOOP("Notifications", "The last line of its log: %1"))
                             .arg(MessageText(LastLogLine));
    return Notice;
}

}  // namespace nuvaro
