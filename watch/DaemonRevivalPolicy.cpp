/*
 * Decides the pause from how long the daemon ran, with the pause and the count of quick ends
 * advanced together in Next.
 */
#include "watch/DaemonRevivalPolicy.h"

#include <algorithm>

namespace nuvaro {

void TRevivalPolicy::Started() {
    StartedAt = Clock.Now();
}

std::optional<std::chrono::milliseconds> TRevivalPolicy::Ended() {
    const auto Ran = Clock.Now() - StartedAt;
    // A run of 3 minutes clears QuickEnds yet keeps the grown pause.
    if (Ran >= kSteadyRun) Pause = kFirstPause;
    return Next(Ran < kQuickEnd);
}

std::optional<std::chrono::milliseconds> TRevivalPolicy::StartFailed() {
    return Next(true);
}

void TRevivalPolicy::Reset() {
    Pause = kFirstPause;
    QuickEnds = 0;
}

std::optional<std::chrono::milliseconds> TRevivalPolicy::Next(bool Quick) {
    QuickEnds = Quick ? QuickEnds + 1 : 0;
    if (QuickEnds >= kQuickEndsToGiveUp) return std::nullopt;
    const std::chrono::milliseconds This = Pause;
    // 160 s doubles to 320 s and is cut to 300 s.
    Pause = std::min(Pause * 2, kLongestPause);
    return This;
}

}  // namespace nuvaro
