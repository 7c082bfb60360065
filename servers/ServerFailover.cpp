#include "servers/ServerFailover.h"

#include <algorithm>

namespace nuvaro {

bool TServerFailover::CheckEnded(const TKnownServer& Current, const TServerResult& Result,
                                 int64_t NowMs) {
    // Another server is current now (a switch by hand or by these rules): its count begins.
    if (Current.MenuItem != Watched) {
        Watched = Current.MenuItem;
        Failures = 0;
    }
    if (Result.Answer != EServerAnswer::NoAnswer) {
        Failures = 0;
        if (Result.Answer == EServerAnswer::Answered) NoneAnswersTold = false;
        return false;
    }
    ++Failures;
    if (Failures < kFailedChecks) return false;
    // Within the gap the failures go on counting: the first check after it measures.
    if (Switched && NowMs - LastSwitchMs < kSwitchGapMs) return false;
    Failures = 0;
    return true;
}

bool TServerFailover::Barred(const std::string& MenuItem, int64_t NowMs) const {
    return std::any_of(FailedAt.begin(), FailedAt.end(), [&](const auto& Failed) {
        return Failed.first == MenuItem && NowMs - Failed.second < kFailedBarMs;
    });
}

TServerFailover::TDecision TServerFailover::OthersMeasured(
    const TSettings& Settings, const TKnownServer& Failed,
    const std::array<TServerResult, 5>& Results, int64_t NowMs) {
    std::erase_if(FailedAt, [&](const auto& Entry) { return Entry.first == Failed.MenuItem; });
    FailedAt.emplace_back(Failed.MenuItem, NowMs);
    const TKnownServer* Fastest = nullptr;
    int FastestMs = 0;
    bool AnyAnswered = false;
    for (size_t I = 0; I < Results.size(); ++I) {
        const TKnownServer& Server = Settings.KnownServers[I];
        if (Server.MenuItem == Failed.MenuItem || Results[I].Answer != EServerAnswer::Answered)
            continue;
        AnyAnswered = true;
        if (Barred(Server.MenuItem, NowMs)) continue;
        if (Fastest == nullptr || Results[I].Milliseconds < FastestMs) {
            Fastest = &Server;
            FastestMs = Results[I].Milliseconds;
        }
    }
    if (AnyAnswered) NoneAnswersTold = false;
    if (Fastest != nullptr) {
        Switched = true;
        LastSwitchMs = NowMs;
        return {Fastest, ETell::Switched};
    }
    if (AnyAnswered || NoneAnswersTold) return {};
    NoneAnswersTold = true;
    return {nullptr, ETell::NoneAnswers};
}

}  // namespace nuvaro
