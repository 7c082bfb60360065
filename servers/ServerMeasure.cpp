#include "servers/ServerMeasure.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

namespace nuvaro {

bool IsDocumentationAddress(std::string_view Address) {
    for (const std::string_view Range : {"192.0.2.", "198.51.100.", "203.0.113."})
        if (Address.starts_with(Range)) return true;
    return false;
}

TServerResult MedianOfTries(const std::vector<std::optional<int>>& Tries) {
    if (Tries.empty()) return {EServerAnswer::NotTested, 0};
    std::vector<int> Sorted;
    for (const std::optional<int>& Try : Tries) Sorted.push_back(Try.value_or(INT_MAX));
    std::sort(Sorted.begin(), Sorted.end());
    const int Median = Sorted[Sorted.size() / 2];
    if (Median == INT_MAX) return {EServerAnswer::NoAnswer, 0};
    return {EServerAnswer::Answered, Median};
}

namespace {

// The last try's round trip: the one that answered, when one did.
TServerResult LastTry(const std::vector<std::optional<int>>& Tries) {
    if (Tries.empty()) return {EServerAnswer::NotTested, 0};
    if (!Tries.back()) return {EServerAnswer::NoAnswer, 0};
    return {EServerAnswer::Answered, *Tries.back()};
}

}  // namespace

struct TServerSurvey::TOne {
    std::string Address;
    int Port = 0;
    std::vector<std::optional<int>> Tries;
    int64_t TryStartMs = 0;
    std::unique_ptr<IPending> Connection;
    std::unique_ptr<IPending> Timer;
    bool Ended = false;
};

TServerSurvey::TServerSurvey(ITimers& SurveyClock, IConnector& SurveyConnector)
    : Clock(SurveyClock), Connector(SurveyConnector) {}

// The attempts go before the records they report into.
TServerSurvey::~TServerSurvey() {
    for (auto& One : Servers) {
        One->Connection.reset();
        One->Timer.reset();
    }
}

void TServerSurvey::Start(const std::vector<std::string>& Addresses, int Port, EMeasure Kind,
                          TDone WhenDone) {
    How = Kind;
    Done = std::move(WhenDone);
    Servers.clear();
    for (const std::string& Address : Addresses) {
        auto One = std::make_unique<TOne>();
        One->Address = Address;
        One->Port = Port;
        One->Ended = IsDocumentationAddress(Address) || Port <= 0 || Port > 65535;
        Servers.push_back(std::move(One));
    }
    for (auto& One : Servers)
        if (!One->Ended) StartTry(*One);
    FinishIfDone();
}

void TServerSurvey::StartTry(TOne& One) {
    One.TryStartMs = Clock.NowMs();
    One.Timer = Clock.After(kServerTryTimeoutMs, [this, &One] { EndTry(One, false); });
    One.Connection = Connector.Connect(One.Address, One.Port,
                                       [this, &One](bool Accepted) { EndTry(One, Accepted); });
}

void TServerSurvey::EndTry(TOne& One, bool Accepted) {
    // The connection is closed at once: nothing is sent on it.
    One.Connection.reset();
    One.Tries.push_back(Accepted
                            ? std::optional<int>(static_cast<int>(Clock.NowMs() - One.TryStartMs))
                            : std::nullopt);
    const bool Enough = How == EMeasure::UntilAnswer && Accepted;
    if (!Enough && static_cast<int>(One.Tries.size()) < kServerTries) {
        One.Timer = Clock.After(kServerTryGapMs, [this, &One] { StartTry(One); });
        return;
    }
    One.Timer.reset();
    One.Ended = true;
    FinishIfDone();
}

void TServerSurvey::FinishIfDone() {
    if (!Done) return;
    for (const auto& One : Servers)
        if (!One->Ended) return;
    std::vector<TServerResult> Results;
    for (const auto& One : Servers)
        Results.push_back(How == EMeasure::Median ? MedianOfTries(One->Tries)
                                                  : LastTry(One->Tries));
    std::exchange(Done, {})(std::move(Results));
}

const TKnownServer* ChooseFastest(const TSettings& Settings,
                                  const std::array<TServerResult, 5>& Results,
                                  const TKnownServer* Current) {
    const TKnownServer* Fastest = nullptr;
    int FastestMs = 0;
    int CurrentMs = -1;
    for (size_t I = 0; I < Results.size(); ++I) {
        if (Results[I].Answer != EServerAnswer::Answered) continue;
        const TKnownServer& Server = Settings.KnownServers[I];
        if (Current != nullptr && Server.MenuItem == Current->MenuItem)
            CurrentMs = Results[I].Milliseconds;
        if (Fastest == nullptr || Results[I].Milliseconds < FastestMs) {
            Fastest = &Server;
            FastestMs = Results[I].Milliseconds;
        }
    }
    if (Fastest == nullptr) return nullptr;
    if (CurrentMs >= 0 && CurrentMs - FastestMs <= kKeepCurrentWithinMs) return nullptr;
    return Fastest;
}

}  // namespace nuvaro
