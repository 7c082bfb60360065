// The current server checked while the daemon runs, as a command of the queue.
#include <string>
#include <utility>
#include <vector>

#include "servers/ServerRules.h"
#include "shell/ShellForm.h"

namespace nuvaro {

void TShellForm::FollowServerCheck() {
    ServerCheck.Restart(DaemonRunning && !ShuttingDown, Settings.ServerCheckMs);
}

QCoro::Task<> TShellForm::CheckCurrentServer() {
    // The daemon ended or was stopped while the check waited its turn: nothing to look after.
    if (!DaemonRunning || !ConfigLoaded || ShuttingDown || Config.RemoteCount <= 0) co_return;
    const TKnownServer* Current = CurrentServer(Config, Settings);
    if (Current == nullptr) co_return;
    std::vector<std::string> Address(1, Current->Address);
    const std::vector<TServerResult> Results = co_await Seams.ServerProbe.Measure(
        std::move(Address), Config.GetRemote(0).ServerPort, EMeasure::UntilAnswer);
    if (Results.empty()) co_return;
    ServerLines.Set(*Current, Results.front(), Seams.ServerProbe.NowMs());
    ServerLines.Show(Menu);
    ShowTodayInToolTip();
    co_await FailOverAfterCheck(*Current, Results.front());
}

}  // namespace nuvaro
