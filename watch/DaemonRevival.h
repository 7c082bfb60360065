#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "eventloop/Waits.h"
#include "watch/DaemonRevivalPolicy.h"

namespace nuvaro {

// The start again of a daemon that ended by itself: the pause is a wait of the sleeper (the thread
// never blocks), after which the start is asked for through Post, as a command of the queue.
class TDaemonRevival {
public:
    using TPost = std::function<void(uint64_t Try)>;

    TDaemonRevival(ISleeper& Sleeper, const IClock& Clock, TPost Post);

    // A daemon has started.
    void Started() { Policy.Started(); }
    // The daemon ended by itself (Failed: a start again failed): the pause before it starts
    // again, none when it is given up.
    std::optional<std::chrono::milliseconds> Ended(bool Failed);
    // The pause that Ended gave begins; after it the start again is asked for.
    void Wait();
    // True, once, when the start asked for as Try is still due.
    bool Take(uint64_t Try);
    // The start that waits is cancelled, and the tries begin afresh.
    void Cancel();

private:
    QCoro::Task<> WaitAndPost(int Milliseconds, uint64_t Try);

    ISleeper& Sleeper;
    TRevivalPolicy Policy;
    TPost Post;
    // Counts the starts asked for: a wait or a command of one cancelled since does nothing.
    uint64_t Current = 0;
    std::optional<std::chrono::milliseconds> Pending;
};

// The line of the notice of the daemon's end that says when it starts again (Pause), or that it
// does not.
QString RevivalNoticeLine(std::optional<std::chrono::milliseconds> Pause);

}  // namespace nuvaro
