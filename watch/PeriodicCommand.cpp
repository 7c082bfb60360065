/*
 * Each timeout of a repeating timer posts one command, with Waiting holding back further ones
 * until it begins.
 */
#include "watch/PeriodicCommand.h"

#include <utility>

namespace nuvaro {

TPeriodicCommand::TPeriodicCommand(const char* Name, TPost ThePost, TRun TheRun)
    : Post(std::move(ThePost)), Run(std::move(TheRun)) {
    Due.setObjectName(QLatin1String(Name));
    QObject::connect(&Due, &QTimer::timeout, [this] { FallDue(); });
}

void TPeriodicCommand::Restart(bool Wanted, int IntervalMs) {
    if (Wanted && IntervalMs > 0)
        Due.start(IntervalMs);
    else
        Due.stop();
}

void TPeriodicCommand::FallDue() {
    // The one that waits covers this one too.
    if (Waiting) return;
    Waiting = true;
    Post([this] {
        // Cleared before Run, so a timeout during a long run can queue the next one.
        Waiting = false;
        return Run();
    });
}

}  // namespace nuvaro
