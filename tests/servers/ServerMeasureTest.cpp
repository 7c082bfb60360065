/*
 * Checks how a server survey times its connects and how the fastest server is picked, without
 * sockets or real waiting. A fake clock and a scripted connector stand behind the interfaces that
 * the survey is given; the connector delivers its answers as timers of that same clock, so
 * answers, time limits and pauses interleave in a fixed order. A test fills the scripts, starts a
 * survey and then advances the clock, which is what runs the callbacks. Results stay empty until
 * the survey reports, so a test can tell "not finished" from "no answer". The choice of a server
 * is tested apart, on results written by hand.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "servers/ServerMeasure.h"

namespace nuvaro {
namespace {

// A timer of the fake clock; its callback runs only while the handle lives.
struct TFakePending : IPending {
    explicit TFakePending(std::shared_ptr<bool> Flag) : Alive(std::move(Flag)) {}
    ~TFakePending() override { *Alive = false; }
    // Shared with the timer in the clock's list, because either side may go first: a handle may
    // outlive its fired timer, and a cancelled timer stays listed after its handle is gone.
    std::shared_ptr<bool> Alive;
};

// Time moves only when the test advances it; timers fire in the order they fall due.
class TFakeClock : public ITimers {
public:
    int64_t NowMs() const override { return Now; }
    // The caller must keep the returned handle: dropping it clears the flag, and AdvanceTo then
    // passes the timer over.
    std::unique_ptr<IPending> After(int Milliseconds, std::function<void()> Fire) override {
        auto Alive = std::make_shared<bool>(true);
        Timers.push_back({Now + Milliseconds, Sequence++, Alive, std::move(Fire)});
        return std::make_unique<TFakePending>(Alive);
    }
    // Runs every timer due until Until, each at its own time.
    void AdvanceTo(int64_t Until) {
        // The search starts afresh after each callback, because a callback may add timers or
        // cancel waiting ones. A timer it adds that falls due by Until still runs in this same
        // call.
        for (;;) {
            auto Next = Timers.end();
            for (auto It = Timers.begin(); It != Timers.end(); ++It)
                if (*It->Alive && It->Due <= Until &&
                    (Next == Timers.end() ||
                     std::pair(It->Due, It->Order) < std::pair(Next->Due, Next->Order)))
                    Next = It;
            if (Next == Timers.end()) break;
            // The clock stands at the timer's own due time while it fires, so a delay asked for
            // inside the callback counts from there and not from Until.
            Now = Next->Due;
            // Taken out of the list before it fires: the callback may call After, whose push_back
            // can move the vector's elements and would leave Next dangling.
            TTimer Timer = std::move(*Next);
            Timers.erase(Next);
            Timer.Fire();
        }
        Now = Until;
    }

private:
    struct TTimer {
        int64_t Due;
        int Order;
        std::shared_ptr<bool> Alive;
        std::function<void()> Fire;
    };
    int64_t Now = 1000000;
    // Breaks ties between timers due at the same millisecond: the one set first fires first.
    int Sequence = 0;
    std::vector<TTimer> Timers;
};

// Each address answers its tries as scripted: after so many milliseconds, refused at once
// (kRefused), or never (kSwallowed: a full backlog).
constexpr int kRefused = -1;
constexpr int kSwallowed = -2;

class TFakeConnector : public IConnector {
public:
    explicit TFakeConnector(TFakeClock& FakeClock) : Clock(FakeClock) {}
    std::unique_ptr<IPending> Connect(const std::string& Address, int Port,
                                      std::function<void(bool)> Done) override {
        // Noted before the script is read, so tries that are refused or never answered count as
        // contacts too.
        Contacted.push_back(Address + ":" + std::to_string(Port));
        // An address without a script gets an empty one here, and an empty script means silence.
        // Each try uses up one entry.
        std::vector<int>& Script = Scripts[Address];
        const int Answer = Script.empty() ? kSwallowed : Script.front();
        if (!Script.empty()) Script.erase(Script.begin());
        // No timer is set and Done is never called, so only the survey's own time limit can end
        // such a try.
        if (Answer == kSwallowed) return std::make_unique<TFakePending>(std::make_shared<bool>());
        // A refusal also goes through the clock, with no delay: Done runs in a later step of
        // AdvanceTo, never inside Connect, when the caller does not yet hold the handle.
        return Clock.After(Answer == kRefused ? 0 : Answer,
                           [Done, Answer] { Done(Answer != kRefused); });
    }
    std::map<std::string, std::vector<int>> Scripts;
    std::vector<std::string> Contacted;

private:
    TFakeClock& Clock;
};

std::string Show(const TServerResult& Result) {
    switch (Result.Answer) {
        case EServerAnswer::NotTested:
            return "not tested";
        case EServerAnswer::NoAnswer:
            return "no answer";
        case EServerAnswer::Answered:
            return std::to_string(Result.Milliseconds) + " ms";
    }
    return "?";
}

// A try without an answer ranks behind those with one. So 30, refused, 60 sorts to 30, 60, none
// and gives 60 ms, while a single answer of 20 leaves none in the middle: no answer.
TEST(ServerSurveyTest, EachServerIsTheMedianOfThreeTriesEachEndedAfterThreeSeconds) {
    struct TCase {
        const char* Name;
        std::vector<int> Tries;
        const char* Expected;
    };
    const TCase Cases[] = {
        {"three answers", {40, 90, 48}, "48 ms"},
        {"one slow try does not count", {30, 2900, 35}, "35 ms"},
        {"a try past 3 s has no answer", {30, 3500, 40}, "40 ms"},
        {"two answers of three", {30, kRefused, 60}, "60 ms"},
        {"one answer of three", {kRefused, kSwallowed, 20}, "no answer"},
        {"refused", {kRefused, kRefused, kRefused}, "no answer"},
        {"a full backlog", {kSwallowed, kSwallowed, kSwallowed}, "no answer"},
    };
    for (const TCase& Case : Cases) {
        TFakeClock Clock;
        TFakeConnector Connector(Clock);
        Connector.Scripts["127.0.0.2"] = Case.Tries;
        TServerSurvey Survey(Clock, Connector);
        std::optional<std::vector<TServerResult>> Results;
        Survey.Start({"127.0.0.2"}, 2002, EMeasure::Median,
                     [&](std::vector<TServerResult> R) { Results = R; });
        // The slowest case is three silent tries: 3 s each with two pauses of 1 s, 11 s in all.
        // One millisecond before the limit the third try must already have begun.
        Clock.AdvanceTo(Clock.NowMs() + kServerMeasureMaxMs - 1);
        ASSERT_EQ(Connector.Contacted.size(), 3u) << Case.Name;
        Clock.AdvanceTo(Clock.NowMs() + 1);
        ASSERT_TRUE(Results) << Case.Name << ": not done after " << kServerMeasureMaxMs << " ms";
        EXPECT_EQ(Show(Results->front()), Case.Expected) << Case.Name;
    }
}

// The periodic check: one connect while the server answers; a server that does not answer has
// failed only after its three tries.
TEST(ServerSurveyTest, ACheckStopsAtTheFirstAnswerAndFailsOnlyAfterThreeTries) {
    struct TCase {
        const char* Name;
        std::vector<int> Tries;
        size_t Connects;
        const char* Expected;
    };
    const TCase Cases[] = {
        {"answers at once", {40, 90, 48}, 1, "40 ms"},
        {"answers the second try", {kRefused, 70, 48}, 2, "70 ms"},
        {"answers the last try", {kSwallowed, kRefused, 20}, 3, "20 ms"},
        {"no try answers", {kRefused, kSwallowed, kRefused}, 3, "no answer"},
    };
    for (const TCase& Case : Cases) {
        TFakeClock Clock;
        TFakeConnector Connector(Clock);
        Connector.Scripts["127.0.0.2"] = Case.Tries;
        TServerSurvey Survey(Clock, Connector);
        std::optional<std::vector<TServerResult>> Results;
        // The result is the answering try's own time, not the time since the start: in the third
        // case the answer comes after 3000 + 1000 + 0 + 1000 + 20 ms, yet 20 ms is reported.
        Survey.Start({"127.0.0.2"}, 2002, EMeasure::UntilAnswer,
                     [&](std::vector<TServerResult> R) { Results = R; });
        Clock.AdvanceTo(Clock.NowMs() + kServerMeasureMaxMs);
        ASSERT_TRUE(Results) << Case.Name;
        EXPECT_EQ(Connector.Contacted.size(), Case.Connects) << Case.Name;
        EXPECT_EQ(Show(Results->front()), Case.Expected) << Case.Name;
    }
}

TEST(ServerSurveyTest, TriesAreASecondApartAndServersAreMeasuredAtOnce) {
    TFakeClock Clock;
    TFakeConnector Connector(Clock);
    Connector.Scripts["127.0.0.2"] = {100, 100, 100};
    Connector.Scripts["127.0.0.3"] = {kSwallowed, kSwallowed, kSwallowed};
    TServerSurvey Survey(Clock, Connector);
    std::optional<std::vector<TServerResult>> Results;
    Survey.Start({"127.0.0.2", "127.0.0.3"}, 2002, EMeasure::Median,
                 [&](std::vector<TServerResult> R) { Results = R; });
    const int64_t Start = Clock.NowMs();
    // Both first connects are made within Start, before the clock moves.
    EXPECT_EQ(Connector.Contacted.size(), 2u);
    // The fast one's second try a second after its first ended; the silent one's after 3 s + 1 s.
    Clock.AdvanceTo(Start + 1099);
    EXPECT_EQ(Connector.Contacted.size(), 2u);
    Clock.AdvanceTo(Start + 1100);
    EXPECT_EQ(Connector.Contacted.size(), 3u);
    // The fast server's tries end at 100, 1200 and 2300 ms, but the report waits for the silent
    // one.
    Clock.AdvanceTo(Start + 3299);
    EXPECT_FALSE(Results);
    Clock.AdvanceTo(Start + 4000);
    // Three tries of the fast server and two of the silent one, whose second begins at 4000 ms.
    EXPECT_EQ(Connector.Contacted.size(), 5u);
    Clock.AdvanceTo(Start + kServerMeasureMaxMs);
    ASSERT_TRUE(Results);
    // Results stand in the order of the addresses given, not in the order of finishing.
    EXPECT_EQ(Show((*Results)[0]), "100 ms");
    EXPECT_EQ(Show((*Results)[1]), "no answer");
}

TEST(ServerSurveyTest, DocumentationAddressesAreNeverContacted) {
    TFakeClock Clock;
    TFakeConnector Connector(Clock);
    Connector.Scripts["127.0.0.1"] = {5, 5, 5};
    TServerSurvey Survey(Clock, Connector);
    std::optional<std::vector<TServerResult>> Results;
    // The first three lie in the blocks reserved for documentation, the third at the very end of
    // its block. The last only looks like the first: a comparison of leading text without the
    // closing dot would wrongly skip it. It has no script, hence "no answer".
    Survey.Start({"192.0.2.1", "198.51.100.7", "203.0.113.255", "127.0.0.1", "192.0.20.1"}, 2002,
                 EMeasure::Median, [&](std::vector<TServerResult> R) { Results = R; });
    Clock.AdvanceTo(Clock.NowMs() + kServerMeasureMaxMs);
    ASSERT_TRUE(Results);
    std::vector<std::string> Shown;
    for (const TServerResult& Result : *Results) Shown.push_back(Show(Result));
    EXPECT_EQ(Shown, (std::vector<std::string>{"not tested", "not tested", "not tested", "5 ms",
                                               "no answer"}));
    for (const std::string& Address : Connector.Contacted)
        EXPECT_TRUE(Address == "127.0.0.1:2002" || Address == "192.0.20.1:2002") << Address;
}

TEST(ServerSurveyTest, NothingContactedEndsAtOnce) {
    TFakeClock Clock;
    TFakeConnector Connector(Clock);
    TServerSurvey Survey(Clock, Connector);
    std::optional<std::vector<TServerResult>> Results;
    // With no connect to wait for, the callback runs inside Start itself, so what it writes to
    // must be ready before the call.
    Survey.Start({"192.0.2.1"}, 2002, EMeasure::Median,
                 [&](std::vector<TServerResult> R) { Results = R; });
    ASSERT_TRUE(Results);
    EXPECT_EQ(Show(Results->front()), "not tested");
    EXPECT_TRUE(Connector.Contacted.empty());
}

TEST(ServerSurveyTest, ASurveyDestroyedMidwayReportsNothing) {
    TFakeClock Clock;
    TFakeConnector Connector(Clock);
    Connector.Scripts["127.0.0.2"] = {100, 100, 100};
    bool Called = false;
    {
        TServerSurvey Survey(Clock, Connector);
        Survey.Start({"127.0.0.2"}, 2002, EMeasure::Median,
                     [&](std::vector<TServerResult>) { Called = true; });
        // The first try would answer at 100 ms, so the survey is destroyed while that connect is
        // under way. The clock and connector live on, and advancing them afterwards would run any
        // callback left uncancelled.
        Clock.AdvanceTo(Clock.NowMs() + 50);
    }
    Clock.AdvanceTo(Clock.NowMs() + kServerMeasureMaxMs);
    EXPECT_FALSE(Called);
}

// The margin protects only a current server that answered: 90 against 40 ms stays, 91 against 40
// switches. One that gave no answer or was not tested is replaced even by a server at 300 ms.
TEST(ChooseFastestTest, TheFastestUnlessTheCurrentIsWithinFiftyMilliseconds) {
    // No environment variable is set for these settings, so the expected names and their order are
    // the built-in ones.
    const TSettings Settings = LoadSettings([](const char*) -> const char* { return nullptr; });
    constexpr int No = -1;
    constexpr int Untested = -2;
    struct TCase {
        const char* Name;
        std::array<int, 5> Ms;  // EU, RU-M10, RU-M9, UA, USA
        int Current;            // index, -1: none
        const char* Expected;   // the item switched to, "" for none
    };
    const TCase Cases[] = {
        {"a faster one", {200, 40, No, Untested, 90}, 0, "Moscowserver1"},
        {"the current is the fastest", {40, 60, 70, 80, 90}, 0, ""},
        {"the current within 50 ms", {90, 40, No, No, No}, 0, ""},
        {"the current 51 ms slower", {91, 40, No, No, No}, 0, "Moscowserver1"},
        {"the current does not answer", {No, No, 300, 250, No}, 0, "Ukraineserver1"},
        {"the current not tested", {Untested, 300, No, No, No}, 0, "Moscowserver1"},
        {"nothing answers", {No, No, Untested, No, No}, 4, ""},
        {"no current server", {No, 80, 70, No, No}, -1, "RUM9server1"},
        {"a tie goes to the first", {No, 70, 70, No, No}, -1, "Moscowserver1"},
    };
    for (const TCase& Case : Cases) {
        std::array<TServerResult, 5> Results;
        // Results are matched to the known servers by index, so both must keep the same order.
        for (size_t I = 0; I < 5; ++I)
            Results[I] = Case.Ms[I] == No ? TServerResult{EServerAnswer::NoAnswer, 0}
                         : Case.Ms[I] == Untested
                             ? TServerResult{EServerAnswer::NotTested, 0}
                             : TServerResult{EServerAnswer::Answered, Case.Ms[I]};
        const TKnownServer* Current =
            Case.Current < 0 ? nullptr : &Settings.KnownServers[static_cast<size_t>(Case.Current)];
        const TKnownServer* Chosen = ChooseFastest(Settings, Results, Current);
        // A null choice means no switch, whether the current server is good enough or nothing
        // answered; both show as an empty name.
        EXPECT_EQ(Chosen ? Chosen->MenuItem : "", Case.Expected) << Case.Name;
    }
}

}  // namespace
}  // namespace nuvaro
