/*
 * Turns the pause chosen by the policy into a delayed request to start the daemon. Ended must come
 * before Wait, which reads the pause Ended stored; the posted try number then comes back through
 * Take. Pending and Current, shared by these steps, decide whether a try still counts.
 */
#include "watch/DaemonRevival.h"

#include <QCoreApplication>
#include <utility>

#include "eventloop/OneShot.h"

namespace nuvaro {

TDaemonRevival::TDaemonRevival(ISleeper& TheSleeper, const IClock& Clock, TPost ThePost)
    : Sleeper(TheSleeper), Policy(Clock), Post(std::move(ThePost)) {}

std::optional<std::chrono::milliseconds> TDaemonRevival::Ended(bool Failed) {
    const std::optional<std::chrono::milliseconds> Pause =
        Failed ? Policy.StartFailed() : Policy.Ended();
    // A wait still sleeping for an earlier end now holds an old number and posts nothing when it
    // wakes.
    ++Current;
    Pending = Pause;
    return Pause;
}

void TDaemonRevival::Wait() {
    // Started here, it runs up to its wait; it ends itself, nobody holds it.
    if (Pending) WaitAndPost(static_cast<int>(Pending->count()), Current);
}

QCoro::Task<> TDaemonRevival::WaitAndPost(int Milliseconds, uint64_t Try) {
    try {
        co_await Sleeper.Wait(Milliseconds);
    } catch (const TCancelled&) {
        // Shutting down: nothing starts.
        co_return;
    }
    // Cancel or another Ended may have run during the sleep.
    if (Pending && Try == Current) Post(Try);
}

bool TDaemonRevival::Take(uint64_t Try) {
    // Checked again because the try may be cancelled between Post and this call.
    if (!Pending || Try != Current) return false;
    Pending.reset();
    return true;
}

void TDaemonRevival::Cancel() {
    ++Current;
    Pending.reset();
    Policy.Reset();
}

QString RevivalNoticeLine(std::optional<std::chrono::milliseconds> Pause) {
    // Whole seconds, rounded down: 5000 ms reads 5.
    if (Pause)
        return QCoreApplication::translate("Notifications", "It starts again in %1 s.")
            .arg(std::chrono::duration_cast<std::chrono::seconds>(*Pause).count());
    return QCoreApplication::translate(
               "Notifications",
               "It stopped %1 times in a row within a minute of its start: it is not started "
               "again.")
        .arg(TRevivalPolicy::kQuickEndsToGiveUp);
}

}  // namespace nuvaro
