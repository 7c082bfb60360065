// "Switch when the server fails": a current server that stops answering replaced by the fastest
// other, within the command of the check that saw it fail.
#include <QAction>
#include <QCoreApplication>

#include "servers/ServerRules.h"
#include "shell/ShellForm.h"

namespace nuvaro {

namespace {

constexpr const char* kContext = "Notifications";

QString Text(const char* Source) {
    return QCoreApplication::translate(kContext, Source);
}

}  // namespace

void TShellForm::PrepareAutoServerItem() {
    Item(QStringLiteral("AutoServer1"))->setChecked(Seams.ProgramSettings.SwitchWhenServerFails());
}

QCoro::Task<> TShellForm::AutoServer1Click() {
    const bool On = !Seams.ProgramSettings.SwitchWhenServerFails();
    Seams.ProgramSettings.SetSwitchWhenServerFails(On);
    Item(QStringLiteral("AutoServer1"))->setChecked(On);
    co_return;
}

QCoro::Task<> TShellForm::FailOverAfterCheck(const TKnownServer& Current, TServerResult Result) {
    // 1. With the choice off the checks only show their results.
    if (!Seams.ProgramSettings.SwitchWhenServerFails()) co_return;
    // 2. The rules say whether this failure is the one that makes the others measured.
    if (!Failover.CheckEnded(Current, Result, Seams.ServerProbe.NowMs())) co_return;
    // 3. The survey of all five: every line shows its result.
    co_await MeasureServers();
    if (ShuttingDown) co_return;
    // 4. The rules choose; the switch is that of a click on the chosen server's item.
    const TServerFailover::TDecision Decision = Failover.OthersMeasured(
        Settings, Current, ServerLines.Results(), Seams.ServerProbe.NowMs());
    if (Decision.To != nullptr) co_await ServerClick(*Decision.To);
    // 5. The user told once, after the switch.
    switch (Decision.Tell) {
        case TServerFailover::ETell::Nothing:
            break;
        case TServerFailover::ETell::Switched:
            Seams.Notifier.Notify(
                Text(QT_TRANSLATE_NOOP("Notifications", "Nuvaro switched to another server")),
                Text(QT_TRANSLATE_NOOP("Notifications", "%1 stopped answering; %2 took its place."))
                    .arg(ServerCaption(Current), ServerCaption(*Decision.To)),
                {}, {});
            break;
        case TServerFailover::ETell::NoneAnswers:
            Seams.Notifier.Notify(
                Text(QT_TRANSLATE_NOOP("Notifications", "No Nuvaro server answers")),
                Text(QT_TRANSLATE_NOOP("Notifications",
                                       "%1 stopped answering and no other server answers; the "
                                       "link itself may be down."))
                    .arg(ServerCaption(Current)),
                {}, {});
            break;
    }
}

}  // namespace nuvaro
