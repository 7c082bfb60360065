#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "watch/PeriodicCommand.h"

namespace nuvaro {

class INotifier;
class TProgramSettings;

// The balances kept fresh while the daemon runs, each refresh a command of the queue, and a
// balance below the user's threshold told once in a notification of its own.
class TBalanceWatch {
public:
    using TRun = TPeriodicCommand::TRun;
    using TPost = TPeriodicCommand::TPost;

    // RefreshBalance and RefreshSatBalance are the refreshes' commands, each asked for through
    // Post when its interval has passed.
    TBalanceWatch(TProgramSettings& Settings, INotifier& Notifier, const TPost& Post,
                  TRun RefreshBalance, TRun RefreshSatBalance);

    // After each query of the balance: the next refresh comes IntervalMs later while the daemon
    // Runs. Figure is the figure the menu shows (none: the answer was no number), Caption the
    // balance's item as the menu shows it; a figure below the threshold is told once.
    void BalanceAsked(bool Runs, int IntervalMs, std::optional<int64_t> Figure,
                      const QString& Caption, char Separator);
    // The refresh's interval changed: it begins afresh while the daemon Runs.
    void IntervalChanged(bool Runs, int IntervalMs) { Balance.Restart(Runs, IntervalMs); }
    // The threshold changed: the last figure is held against it at once.
    void ThresholdChanged(const QString& Caption, char Separator);
    // The daemon stopped: no refresh of the balance until its next start's query.
    void DaemonStopped() { Balance.Stop(); }
    // After each query of the satellite balance: the next comes IntervalMs later while a
    // provider is Configured. Kept across the daemon's restarts; a refresh that falls due while
    // the daemon is stopped asks nothing.
    void SatBalanceAsked(bool Configured, int IntervalMs) {
        SatBalance.Restart(Configured, IntervalMs);
    }
    // Shutting down: nothing more is asked for.
    void Stop();

    QTimer& BalanceTimer() { return Balance.Timer(); }
    QTimer& SatBalanceTimer() { return SatBalance.Timer(); }

private:
    void Follow(const QString& Caption, char Separator);

    TProgramSettings& Settings;
    INotifier& Notifier;
    TPeriodicCommand Balance;
    TPeriodicCommand SatBalance;
    // The figure of the last query whose answer was a number.
    std::optional<int64_t> LastFigure;
};

}  // namespace nuvaro
