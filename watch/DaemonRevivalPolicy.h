#pragma once

#include <chrono>
#include <optional>

namespace nuvaro {

using TSteadyTime = std::chrono::steady_clock::time_point;

// The time now, behind a seam: the tests move it by hand.
class IClock {
public:
    virtual ~IClock() = default;
    virtual TSteadyTime Now() const = 0;
};

class TSteadyClock : public IClock {
public:
    TSteadyTime Now() const override { return std::chrono::steady_clock::now(); }
};

// When a daemon that ended by itself is started again: after 5 s, then after twice the pause
// before, up to 5 minutes. A daemon that ran for 10 minutes brings the pause back to 5 s; after
// five ends in a row, each within a minute of its start, it is not started again.
class TRevivalPolicy {
public:
    static constexpr std::chrono::milliseconds kFirstPause{5000};
    static constexpr std::chrono::milliseconds kLongestPause{300000};
    static constexpr std::chrono::minutes kSteadyRun{10};
    static constexpr std::chrono::minutes kQuickEnd{1};
    static constexpr int kQuickEndsToGiveUp = 5;

    explicit TRevivalPolicy(const IClock& TheClock) : Clock(TheClock) {}

    // A daemon has started.
    void Started();
    // The daemon ended by itself: the pause before it starts again, none when it is given up.
    std::optional<std::chrono::milliseconds> Ended();
    // A start again failed: counted as an end within a minute of its start.
    std::optional<std::chrono::milliseconds> StartFailed();
    // The user's own start (a restart, a switch): the tries begin afresh.
    void Reset();

private:
    std::optional<std::chrono::milliseconds> Next(bool Quick);

    const IClock& Clock;
    TSteadyTime StartedAt{};
    std::chrono::milliseconds Pause = kFirstPause;
    int QuickEnds = 0;
};

}  // namespace nuvaro
