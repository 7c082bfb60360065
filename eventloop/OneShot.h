#pragma once

#include <coroutine>
#include <utility>

namespace nuvaro {

// Thrown out of a wait or a transfer that shutting down cancelled: the handler that awaited it
// ends there, silently.
struct TCancelled {};

// A result that arrives later, awaited by one coroutine at a time. Whoever produces it calls
// Complete, or Cancel when the shell is going away; either resumes the waiting coroutine at once.
// A result that has arrived stays: a later await takes it without suspending.
template <typename T>
class TOneShot {
public:
    TOneShot() = default;
    TOneShot(const TOneShot&) = delete;
    TOneShot& operator=(const TOneShot&) = delete;

    // The awaiter only points here: GCC 12 may copy an awaiter, and a copy must not take the
    // waiting coroutine's handle away from the result.
    struct TAwaiter {
        TOneShot* Shot;
        bool await_ready() const noexcept { return Shot->State != EState::Pending; }
        void await_suspend(std::coroutine_handle<> Handle) noexcept { Shot->Waiter = Handle; }
        T await_resume() {
            if (Shot->State == EState::Cancelled) throw TCancelled{};
            return std::move(Shot->Value);
        }
    };
    TAwaiter operator co_await() noexcept { return {this}; }

    bool Pending() const { return State == EState::Pending; }
    void Complete(T Result) {
        if (State != EState::Pending) return;
        Value = std::move(Result);
        State = EState::Done;
        Resume();
    }
    void Cancel() {
        if (State != EState::Pending) return;
        State = EState::Cancelled;
        Resume();
    }

private:
    enum class EState { Pending, Done, Cancelled };
    void Resume() {
        if (auto Handle = std::exchange(Waiter, {})) Handle.resume();
    }

    EState State = EState::Pending;
    T Value{};
    std::coroutine_handle<> Waiter;
};

}  // namespace nuvaro
