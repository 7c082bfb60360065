#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "builtin/Settings.h"
#include "servers/ServerMeasure.h"

namespace nuvaro {

// When a failing current server is replaced: after two failed checks in a row the others are
// measured and the fastest that answers takes its place. At most one switch in 10 minutes, a
// server that failed is not chosen again for 30 minutes, and that no server answers is told once,
// again only after one has answered. The time is the caller's, in milliseconds of a monotonic
// clock.
class TServerFailover {
public:
    static constexpr int kFailedChecks = 2;
    static constexpr int64_t kSwitchGapMs = 10 * 60 * 1000;
    static constexpr int64_t kFailedBarMs = 30 * 60 * 1000;

    enum class ETell { Nothing, Switched, NoneAnswers };

    struct TDecision {
        // nullptr: nothing is switched.
        const TKnownServer* To = nullptr;
        ETell Tell = ETell::Nothing;
    };

    // A check of the current server ended; true when the others are to be measured now.
    bool CheckEnded(const TKnownServer& Current, const TServerResult& Result, int64_t NowMs);
    // The others were measured after CheckEnded asked for it (Results in the settings' order,
    // the failed server's own ignored): where to switch and what the user is told.
    TDecision OthersMeasured(const TSettings& Settings, const TKnownServer& Failed,
                             const std::array<TServerResult, 5>& Results, int64_t NowMs);

private:
    bool Barred(const std::string& MenuItem, int64_t NowMs) const;

    std::string Watched;
    int Failures = 0;
    bool Switched = false;
    int64_t LastSwitchMs = 0;
    bool NoneAnswersTold = false;
    // Each server's last failure that led to a measure of the others.
    std::vector<std::pair<std::string, int64_t>> FailedAt;
};

}  // namespace nuvaro
