/*
 * Runs the refresh timers of two balances and notifies the user when the first one falls below the
 * chosen threshold. A new figure or a changed threshold leads to Follow, which weighs the last
 * known figure against the settings and records there what has been told.
 */
#include "watch/BalanceWatch.h"

#include <QCoreApplication>
#include <utility>

#include "account/LowBalance.h"
#include "prefs/ProgramSettings.h"
#include "tray/INotifier.h"

namespace nuvaro {

TBalanceWatch::TBalanceWatch(TProgramSettings& ProgramSettings, INotifier& TheNotifier,
                             const TPost& Post, TRun RefreshBalance, TRun RefreshSatBalance)
    : Settings(ProgramSettings),
      Notifier(TheNotifier),
      Balance("BalanceRefreshTimer", Post, std::move(RefreshBalance)),
      SatBalance("SatBalanceRefreshTimer", Post, std::move(RefreshSatBalance)) {}

void TBalanceWatch::BalanceAsked(bool Runs, int IntervalMs, std::optional<int64_t> Figure,
                                 const QString& Caption, char Separator) {
    Balance.Restart(Runs, IntervalMs);
    // The timer is restarted before this, so refreshing goes on even when no figure came; the last
    // known one is kept.
    if (!Figure) return;
    LastFigure = Figure;
    Follow(Caption, Separator);
}

void TBalanceWatch::ThresholdChanged(const QString& Caption, char Separator) {
    // Before the first figure there is nothing to compare.
    if (LastFigure) Follow(Caption, Separator);
}

void TBalanceWatch::Follow(const QString& Caption, char Separator) {
    const std::optional<int64_t> Threshold = Settings.WarnBelow();
    const TLowBalanceStep Step =
        NextLowBalanceNotice(Threshold, LastFigure, Settings.WarnedBelow());
    // Kept before it is told: a notice that was shown is never shown again after a restart.
    if (Step.Told != Settings.WarnedBelow()) Settings.SetWarnedBelow(Step.Told);
    // The mark may change without a notice. Past this line *Threshold is read, so Tell must imply
    // a threshold is set.
    if (!Step.Tell) return;
    Notifier.Notify(QCoreApplication::translate("Notifications", "The balance is below %1")
                        .arg(QString::fromStdString(BalanceThresholdText(*Threshold, Separator))),
                    Caption, {}, {});
}

void TBalanceWatch::Stop() {
    Balance.Stop();
    SatBalance.Stop();
}

}  // namespace nuvaro
