// "Use for all applications": the desktop's proxy pointed at the daemon while it runs.
#include <QAction>
#include <QMenu>

#include "eventloop/PortCheck.h"
#include "shell/DisplayText.h"
#include "shell/ShellForm.h"

namespace nuvaro {

namespace {

// The daemon may take a moment to listen after its start: it is asked a few times before the
// setting is left alone until the next start.
constexpr int kConnectTries = 10;
constexpr int kConnectTimeoutMs = 1000;
constexpr int kConnectPauseMs = 300;

}  // namespace

void TShellForm::PrepareSystemProxyItem() {
    QAction* Action = Item(QStringLiteral("SystemProxy1"));
    Action->setChecked(Seams.ProgramSettings.UseProxyForAllApplications());
    if (SystemProxy.Available()) return;
    Action->setEnabled(false);
    ShowSystemProxyReason();
    Menu.Root()->setToolTipsVisible(true);
}

void TShellForm::ShowSystemProxyReason() {
    if (!SystemProxy.Available())
        Item(QStringLiteral("SystemProxy1"))
            ->setToolTip(UserMessage(SystemProxy.Reason().toStdString()));
}

QCoro::Task<> TShellForm::SystemProxy1Click() {
    const bool On = !Seams.ProgramSettings.UseProxyForAllApplications();
    Seams.ProgramSettings.SetUseProxyForAllApplications(On);
    Item(QStringLiteral("SystemProxy1"))->setChecked(On);
    co_await FollowSystemProxy();
}

QCoro::Task<> TShellForm::FollowSystemProxy() {
    const auto Wanted = [this] {
        return Seams.ProgramSettings.UseProxyForAllApplications() && DaemonRunning &&
               !ShuttingDown && SystemProxy.Available();
    };
    if (!Wanted()) {
        SystemProxy.PutBack();
        co_return;
    }
    // A setting that does not read back as written is not the shell's to keep: the choice goes
    // off, and the user hears why.
    const auto Set = [this] {
        try {
            SystemProxy.Set(ProxyHost, ProxyPort);
        } catch (const ENotAsWritten& Failure) {
            Seams.ProgramSettings.SetUseProxyForAllApplications(false);
            Item(QStringLiteral("SystemProxy1"))->setChecked(false);
            ShowMessageText(FailureText(Failure));
        }
    };
    // Set before a restart the shell made: it stayed through the gap.
    if (SystemProxy.IsSet()) {
        Set();
        co_return;
    }
    for (int Try = 0; Try < kConnectTries; ++Try) {
        if (Try > 0) co_await Seams.Sleeper.Wait(kConnectPauseMs);
        const bool Accepts =
            co_await PortAccepts(QString::fromStdString(ProxyHost), ProxyPort, kConnectTimeoutMs);
        // The daemon may have ended, or the choice turned, meanwhile.
        if (!Wanted()) co_return;
        if (Accepts) {
            Set();
            co_return;
        }
    }
}

}  // namespace nuvaro
