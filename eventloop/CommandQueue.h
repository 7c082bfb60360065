#pragma once

#include <QTimer>
#include <deque>
#include <functional>

#include <qcoro/qcorotask.h>

namespace nuvaro {

// Keeps the shell's order without blocking the thread: the commands (start-up, menu handlers,
// statistics ticks) run one at a time, each to its end, in the order in which they were asked
// for, even while one of them waits for a timer, a transfer or a modal box it opened. A command
// asked for meanwhile waits its turn: commands never interleave.
//
// Clicks come from the menu, the tray over D-Bus and the control channel, as fast as a sender
// likes, and wait while a box is open: their number is capped, and commands that end at once (a
// flood of clicks that do nothing) are run in batches with the event loop turning in between.
class TCommandQueue {
public:
    using TCommand = std::function<QCoro::Task<>()>;

    // Far more than any person clicks while a box is open.
    static constexpr size_t kMaxWaiting = 4096;
    // Commands that end at once run this many in a row before the event loop gets a turn.
    static constexpr int kBatch = 64;

    TCommandQueue();

    // Runs Command once every command asked for before it has ended (at once when none runs),
    // then calls Done. A command must not throw. Nothing happens once the queue is closed.
    void Post(TCommand Command, std::function<void()> Done = {});
    // A statistics tick: posted only when no other tick is waiting.
    void PostTick(TCommand Command);

    // True while a command waits for its turn.
    bool HasWaiting() const { return !Waiting.empty(); }
    // True when no more commands may wait: a click asked for now is refused.
    bool Full() const { return Waiting.size() >= kMaxWaiting; }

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
    // Fires from the event loop to go on with a batch's rest; stops with the queue.
    QTimer Resume;
};

}  // namespace nuvaro
