#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "servers/ServerFailover.h"

namespace nuvaro {
namespace {

using ETell = TServerFailover::ETell;
constexpr int No = -1;
constexpr int64_t Minute = 60 * 1000;

// One step: a check of the current server at a minute (No: it failed), and, when the rules ask
// for it, the others' answers; what is expected: the switch (empty: none) and what is told.
struct TStep {
    int64_t AtMinute;
    int CheckMs;
    std::array<int, 5> Others;  // EU, RU-M10, RU-M9, UA, USA
    bool Measures;
    std::string To;
    ETell Tell;
};

struct TCase {
    const char* Name;
    std::vector<TStep> Steps;
};

TSettings Known() {
    return LoadSettings([](const char*) -> const char* { return nullptr; });
}

TServerResult Result(int Ms) {
    return Ms == No ? TServerResult{EServerAnswer::NoAnswer, 0}
                    : TServerResult{EServerAnswer::Answered, Ms};
}

constexpr std::array<int, 5> Any = {No, No, No, No, No};

TEST(ServerFailoverTest, AFailingServerIsReplacedByTheRules) {
    const TCase Cases[] = {
        {"one failure is no reason",
         {{0, No, Any, false, "", ETell::Nothing},
          {5, 40, Any, false, "", ETell::Nothing},
          {10, No, Any, false, "", ETell::Nothing}}},
        {"two failures in a row: the fastest that answers",
         {{0, No, Any, false, "", ETell::Nothing},
          {5, No, {No, 90, 40, No, 70}, true, "RUM9server1", ETell::Switched}}},
        {"none answers: told once, again only after one has answered",
         {{0, No, Any, false, "", ETell::Nothing},
          {5, No, Any, true, "", ETell::NoneAnswers},
          {10, No, Any, false, "", ETell::Nothing},
          {15, No, Any, true, "", ETell::Nothing},
          {20, 30, Any, false, "", ETell::Nothing},
          {25, No, Any, false, "", ETell::Nothing},
          {30, No, Any, true, "", ETell::NoneAnswers}}},
    };
    const TSettings Settings = Known();
    for (const TCase& Case : Cases) {
        TServerFailover Rules;
        const TKnownServer& Current = Settings.KnownServers[0];
        for (size_t I = 0; I < Case.Steps.size(); ++I) {
            const TStep& Step = Case.Steps[I];
            const int64_t Now = Step.AtMinute * Minute;
            ASSERT_EQ(Rules.CheckEnded(Current, Result(Step.CheckMs), Now), Step.Measures)
                << Case.Name << " step " << I;
            if (!Step.Measures) continue;
            std::array<TServerResult, 5> Others;
            for (size_t S = 0; S < 5; ++S) Others[S] = Result(Step.Others[S]);
            const TServerFailover::TDecision Decision =
                Rules.OthersMeasured(Settings, Current, Others, Now);
            EXPECT_EQ(Decision.To ? Decision.To->MenuItem : "", Step.To)
                << Case.Name << " step " << I;
            EXPECT_EQ(Decision.Tell, Step.Tell) << Case.Name << " step " << I;
        }
    }
}

// After a switch the new current server fails too: the gap and the bar hold across servers.
TEST(ServerFailoverTest, TheGapBetweenSwitchesAndTheBarOnAFailedServer) {
    const TSettings Settings = Known();
    const TKnownServer& Eu = Settings.KnownServers[0];
    const TKnownServer& RuM10 = Settings.KnownServers[1];
    const TKnownServer& RuM9 = Settings.KnownServers[2];
    TServerFailover Rules;
    const auto FailTwice = [&](const TKnownServer& Server, int64_t Minutes) {
        Rules.CheckEnded(Server, Result(No), (Minutes - 1) * Minute);
        return Rules.CheckEnded(Server, Result(No), Minutes * Minute);
    };
    ASSERT_TRUE(FailTwice(Eu, 1));
    EXPECT_EQ(Rules
                  .OthersMeasured(Settings, Eu,
                                  {Result(No), Result(20), Result(50), Result(No), Result(No)},
                                  1 * Minute)
                  .To,
              &RuM10);
    // Failing again 5 minutes after the switch: within the gap, nothing is measured.
    EXPECT_FALSE(FailTwice(RuM10, 6));
    // After the gap: EU, which failed 10 minutes ago and answers fastest now, is passed over.
    ASSERT_TRUE(Rules.CheckEnded(RuM10, Result(No), 11 * Minute));
    EXPECT_EQ(Rules
                  .OthersMeasured(Settings, RuM10,
                                  {Result(5), Result(No), Result(50), Result(No), Result(No)},
                                  11 * Minute)
                  .To,
              &RuM9);
    // 31 minutes after its failure EU may be chosen again.
    ASSERT_TRUE(FailTwice(RuM9, 32));
    EXPECT_EQ(Rules
                  .OthersMeasured(Settings, RuM9,
                                  {Result(5), Result(No), Result(No), Result(No), Result(No)},
                                  32 * Minute)
                  .To,
              &Eu);
}

}  // namespace
}  // namespace nuvaro
