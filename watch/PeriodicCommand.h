#pragma once

#include <QTimer>
#include <functional>

#include <qcoro/qcorotask.h>

namespace nuvaro {

// A command of the queue asked for again and again, as a click would ask for it: Post puts it in
// the queue once the interval has passed. One that falls due while the one asked for before still
// waits its turn is not asked for twice.
class TPeriodicCommand {
public:
    using TRun = std::function<QCoro::Task<>()>;
    using TPost = std::function<void(TRun)>;

    TPeriodicCommand(const char* Name, TPost Post, TRun Run);

    // The interval begins afresh: Run is asked for IntervalMs from now and every IntervalMs after;
    // never when not Wanted or IntervalMs is 0.
    void Restart(bool Wanted, int IntervalMs);
    void Stop() { Due.stop(); }

    QTimer& Timer() { return Due; }

private:
    void FallDue();

    QTimer Due;
    TPost Post;
    TRun Run;
    bool Waiting = false;
};

}  // namespace nuvaro
