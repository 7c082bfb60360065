#pragma once

#include <deque>
#include <functional>

#include <qcoro/qcorotask.h>

namespace nuvaro {

// Keeps the shell's order without blocking the thread: the commands (start-up, menu handlers,
// statistics ticks) run one at a time, each to its end, in the order in which they were asked
// for, even while one of them waits for a timer, a transfer or a modal box it opened. A command
// asked for meanwhile waits its turn: commands never interleave.
class TCommandQueue {
public:
    using TCommand = std::function<QCoro::Task<>()>;

    // Runs Command once every command asked for before it has ended (at once when none runs),
    // then calls Done. A command must not throw. Nothing happens once the queue is closed.
    void Post(TCommand Command, std::function<void()> Done = {});
    // A statistics tick: posted only when no other tick is waiting.
    void PostTick(TCommand Command);

    // True while a command waits for its turn.
    bool HasWaiting() const { return !Waiting.empty(); }

    // Drops the waiting commands and starts no more: the shell is shutting down.
    void Close();

private:
    struct TEntry {
        TCommand Command;
        std::function<void()> Done;
        bool Tick = false;
    };
    void Pump();
    QCoro::Task<> Run(TEntry Entry);

    std::deque<TEntry> Waiting;
    bool Running = false;
    bool Pumping = false;
    bool Closed = false;
};

}  // namespace nuvaro
