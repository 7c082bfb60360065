#include "shell/CommandQueue.h"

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
    // A command that ends without waiting ends inside this loop, and the next one starts from
    // here rather than from inside the one before: thousands of waiting commands that each end
    // at once do not deepen the stack.
    if (Pumping) return;
    Pumping = true;
    while (!Closed && !Running && !Waiting.empty()) {
        TEntry Entry = std::move(Waiting.front());
        Waiting.pop_front();
        Running = true;
        // Started here, it runs up to its first wait; it ends itself, nobody holds it.
        Run(std::move(Entry));
    }
    Pumping = false;
}

QCoro::Task<> TCommandQueue::Run(TEntry Entry) {
    co_await Entry.Command();
    Running = false;
    if (Entry.Done) Entry.Done();
    Pump();
}

void TCommandQueue::Close() {
    Closed = true;
    Waiting.clear();
}

}  // namespace nuvaro
