// The balances asked again while the daemon runs, as commands of the queue, and a low balance
// told.
#include "account/Balance.h"
#include "eventloop/OneShot.h"
#include "settingswindow/SettingsWindow.h"
#include "shell/DisplayText.h"
#include "shell/ShellForm.h"

namespace nuvaro {

namespace {

constexpr int kMinuteMs = 60 * 1000;

}  // namespace

int TShellForm::BalanceRefreshMs() const {
    // The environment, when it says, wins over the settings window, as for every built-in value.
    return Settings.BalanceRefreshMs.value_or(Seams.ProgramSettings.BalanceRefreshMinutes() *
                                              kMinuteMs);
}

void TShellForm::FollowBalance(std::optional<int64_t> Answer) {
    const std::optional<int64_t> Figure =
        Answer ? std::optional<int64_t>(BalanceFigure(*Answer)) : std::nullopt;
    BalanceWatch.BalanceAsked(DaemonRunning && !ShuttingDown, BalanceRefreshMs(), Figure,
                              TPopupMenu::Caption(Item("Balance0001")), DecimalSeparator());
}

QCoro::Task<> TShellForm::RefreshBalance() {
    // The daemon stopped while the refresh waited its turn: its next start asks.
    if (!DaemonRunning || !ConfigLoaded || ShuttingDown) co_return;
    co_await Balance0001Click();
}

QCoro::Task<> TShellForm::RefreshSatBalance() {
    if (!ConfigLoaded || ShuttingDown) co_return;
    if (!Config.SatEnabled) {
        BalanceWatch.SatBalanceAsked(false, 0);
        co_return;
    }
    // Its requests go through the daemon's proxy: while it is stopped there is nothing to ask.
    if (!DaemonRunning) co_return;
    try {
        co_await SatBalance0001Click();
    } catch (const TCancelled&) {
        throw;
    } catch (...) {
        // A refresh that fails is not told: the caption keeps what it showed.
    }
}

void TShellForm::ShowBalanceWatchChoices(TProgramChoices& Program) {
    Program.BalanceRefreshMinutes = Seams.ProgramSettings.BalanceRefreshMinutes();
    Program.WarnBelow = Seams.ProgramSettings.WarnBelow();
    if (Settings.BalanceRefreshMs) SettingsWindow->SetRefreshOverridden(*Settings.BalanceRefreshMs);
}

void TShellForm::ApplyBalanceWatchChoices(const TProgramChoices& Program) {
    if (Program.BalanceRefreshMinutes != Seams.ProgramSettings.BalanceRefreshMinutes()) {
        Seams.ProgramSettings.SetBalanceRefreshMinutes(Program.BalanceRefreshMinutes);
        if (!Settings.BalanceRefreshMs)
            BalanceWatch.IntervalChanged(DaemonRunning, BalanceRefreshMs());
    }
    if (Program.WarnBelow != Seams.ProgramSettings.WarnBelow()) {
        Seams.ProgramSettings.SetWarnBelow(Program.WarnBelow);
        BalanceWatch.ThresholdChanged(TPopupMenu::Caption(Item("Balance0001")), DecimalSeparator());
    }
}

}  // namespace nuvaro
