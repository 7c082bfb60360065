/*
 * Each wait is a one-shot result that a timer completes, listed weakly so that CancelAll can end
 * it early.
 */
#include "eventloop/TimerSleeper.h"

#include <QTimer>
#include <algorithm>

namespace nuvaro {

QCoro::Task<> TTimerSleeper::Wait(int Milliseconds) {
    auto Shot = std::make_shared<TOneShot<bool>>();
    std::erase_if(Waits, [](const auto& Each) { return Each.expired(); });
    Waits.push_back(Shot);
    QTimer::singleShot(Milliseconds, Qt::PreciseTimer, this, [Shot] { Shot->Complete(true); });
    co_await *Shot;
}

QCoro::Task<> TTimerSleeper::NextTurn() {
    co_await Wait(0);
}

void TTimerSleeper::CancelAll() {
    // The list is emptied first: Cancel resumes the waiter at once, and it may add a new wait
    // during this loop.
    for (const auto& Each : std::exchange(Waits, {}))
        if (auto Shot = Each.lock()) Shot->Cancel();
}

}  // namespace nuvaro
