#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <vector>

#include <qcoro/qcorotask.h>

class QEventLoop;

namespace nuvaro {

// Keeps the shell's order without blocking the thread: the commands (start-up, menu handlers,
// statistics ticks) run one at a time, each to its end, in the order in which they were asked
// for, even while one of them waits for a timer or a transfer.
//
// A modal box opened by the running command lets further commands run inside it, as its own
// event loop would; the command that opened it goes on only once they have ended.
class TCommandQueue : public QObject {
public:
    using TCommand = std::function<QCoro::Task<>()>;

    // Runs Command once every command asked for before it has ended (at once when none runs),
    // then calls Done. A command must not throw. Nothing happens once the queue is closed.
    void Post(TCommand Command, std::function<void()> Done = {});
    // A statistics tick: posted only when no other tick is waiting.
    void PostTick(TCommand Command);

    // Brackets a modal box of the running command.
    void EnterModal();
    void LeaveModal();

    // Drops the waiting commands and starts no more: the shell is shutting down.
    void Close();

private:
    struct TEntry {
        TCommand Command;
        std::function<void()> Done;
        bool Tick = false;
    };
    void Pump();
    QCoro::Task<> Run(TEntry Entry, size_t Level);

    std::deque<TEntry> Waiting;
    // One flag for the outer level, then one for each open modal box: a command runs there.
    std::vector<bool> Running{false};
    QEventLoop* LeaveLoop = nullptr;
    bool Closed = false;
};

// Brackets one modal box.
class TModalScope {
public:
    explicit TModalScope(TCommandQueue& Commands) : Queue(Commands) { Queue.EnterModal(); }
    ~TModalScope() { Queue.LeaveModal(); }
    TModalScope(const TModalScope&) = delete;
    TModalScope& operator=(const TModalScope&) = delete;

private:
    TCommandQueue& Queue;
};

}  // namespace nuvaro
