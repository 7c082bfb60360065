#include "eventloop/CommandQueue.h"

#include <algorithm>
#include <utility>

namespace nuvaro {

TCommandQueue::TCommandQueue() {
    Resume.setSingleShot(true);
    Resume.setInterval(0);
    QObject::connect(&Resume, &QTimer::timeout, [this] { Pump(); });
}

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
    if (Pumping || Resume.isActive()) return;
    Pumping = true;
    int Started = 0;
    while (!Closed && !Running && !Waiting.empty()) {
        if (Started++ == kBatch) {
            Resume.start();
            break;
        }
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
    Resume.stop();
    Waiting.clear();
}

}  // namespace nuvaro
