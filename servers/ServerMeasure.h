#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "builtin/Settings.h"

namespace nuvaro {

// A timer or a connection attempt under way: destroying it ends it, and its callback never runs
// after that.
class IPending {
public:
    virtual ~IPending() = default;
};

// The time of the event loop, and its timers.
class ITimers {
public:
    virtual ~ITimers() = default;
    virtual int64_t NowMs() const = 0;
    virtual std::unique_ptr<IPending> After(int Milliseconds, std::function<void()> Fire) = 0;
};

// Opens a TCP connection and reports once, later (never inside Connect), whether it was accepted;
// nothing is sent on it, and it is closed when the attempt is destroyed.
class IConnector {
public:
    virtual ~IConnector() = default;
    virtual std::unique_ptr<IPending> Connect(const std::string& Address, int Port,
                                              std::function<void(bool Accepted)> Done) = 0;
};

enum class EServerAnswer { NotTested, NoAnswer, Answered };

// One server's measure: the median round trip of its connects, or why there is none.
struct TServerResult {
    EServerAnswer Answer = EServerAnswer::NotTested;
    int Milliseconds = 0;

    bool operator==(const TServerResult&) const = default;
};

inline constexpr int kServerTries = 3;
inline constexpr int kServerTryGapMs = 1000;
inline constexpr int kServerTryTimeoutMs = 3000;
// The longest a measure takes: each try to its end and the gaps between them.
inline constexpr int kServerMeasureMaxMs =
    kServerTries * kServerTryTimeoutMs + (kServerTries - 1) * kServerTryGapMs;

// An address of the documentation ranges (192.0.2.0/24, 198.51.100.0/24, 203.0.113.0/24): the
// built-in defaults, which are never contacted.
bool IsDocumentationAddress(std::string_view Address);

// How a server is measured. Median: three tries and their median, as "Test servers" and a switch
// to the fastest measure. UntilAnswer: tries until one answers, at most three, and that answer's
// round trip: the periodic check of the current server costs one connect while it answers, and a
// server that does not answer has failed only after its three tries.
enum class EMeasure { Median, UntilAnswer };

// The median of the tries, a try without an answer counting as longer than any: so a server that
// answered only one try of three has no answer.
TServerResult MedianOfTries(const std::vector<std::optional<int>>& Tries);

// Measures servers at once, each by up to three connects a second apart (the next one a second
// after the previous one ended), each ended after 3 s. Addresses of the documentation ranges are
// not contacted: not tested. Destroying it ends every attempt; Done is not called then.
class TServerSurvey {
public:
    using TDone = std::function<void(std::vector<TServerResult>)>;

    TServerSurvey(ITimers& Clock, IConnector& Connector);
    ~TServerSurvey();
    TServerSurvey(const TServerSurvey&) = delete;
    TServerSurvey& operator=(const TServerSurvey&) = delete;

    // Results in the order of Addresses; Done is called once all have ended, at once when none
    // is contacted.
    void Start(const std::vector<std::string>& Addresses, int Port, EMeasure How, TDone Done);

private:
    struct TOne;
    void StartTry(TOne& One);
    void EndTry(TOne& One, bool Accepted);
    void FinishIfDone();

    ITimers& Clock;
    IConnector& Connector;
    EMeasure How = EMeasure::Median;
    std::vector<std::unique_ptr<TOne>> Servers;
    TDone Done;
};

// Closer than this to the fastest, the current server is kept: no switch for a few milliseconds.
inline constexpr int kKeepCurrentWithinMs = 50;

// The server to switch to after a measure of all five (Results in the settings' order): the
// fastest that answered, unless the current one (nullptr: none) answered within 50 ms of it.
// nullptr: nothing changes (the current one is kept, or nothing answered).
const TKnownServer* ChooseFastest(const TSettings& Settings,
                                  const std::array<TServerResult, 5>& Results,
                                  const TKnownServer* Current);

}  // namespace nuvaro
