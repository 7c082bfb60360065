#include "shell/CommandQueue.h"

#include <QEventLoop>
#include <algorithm>
#include <utility>

namespace nuvaro {

void TCommandQueue::Post(TCommand Command, std::function<void()> Done) {
    if (Closed) return;
    Waiting.push_back({std::move(Command), std::move(Done), false});
    Pump();
}

void TCommandQueue::PostTick(TCommand Command) {
    if (Closed) return;
    if (std::any_of(Waiting.begin(), Waiting.end(), [](const TEntry& Each) { return Each.Tick; }))
        return;
    Waiting.push_back({std::move(Command), {}, true});
    Pump();
}

void TCommandQueue::Pump() {
    const size_t Level = Running.size() - 1;
    if (Closed || Running[Level] || Waiting.empty()) return;
    TEntry Entry = std::move(Waiting.front());
    Waiting.pop_front();
    Running[Level] = true;
    // Started here, it runs up to its first wait; it ends itself, nobody holds it.
    Run(std::move(Entry), Level);
}

QCoro::Task<> TCommandQueue::Run(TEntry Entry, size_t Level) {
    co_await Entry.Command();
    Running[Level] = false;
    if (Entry.Done) Entry.Done();
    if (LeaveLoop != nullptr && Level + 1 == Running.size()) LeaveLoop->quit();
    Pump();
}

void TCommandQueue::EnterModal() {
    Running.push_back(false);
    Pump();
}

void TCommandQueue::LeaveModal() {
    // A command started inside the box runs to its end before the box's owner goes on. The owner
    // is not a coroutine here (boxes open from plain callbacks, such as the writer's messages),
    // so it waits as the box itself did: in a modal loop, which serves every event meanwhile and
    // ends at once on shutdown (the queue closes before the application leaves its loops).
    if (Running.back()) {
        QEventLoop Loop;
        QEventLoop* const Outer = std::exchange(LeaveLoop, &Loop);
        while (Running.back() && !Closed) Loop.exec();
        LeaveLoop = Outer;
    }
    Running.pop_back();
}

void TCommandQueue::Close() {
    Closed = true;
    Waiting.clear();
}

}  // namespace nuvaro
