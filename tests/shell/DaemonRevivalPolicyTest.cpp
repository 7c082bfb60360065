/*
 * Checks how long the policy waits before the daemon is started again, and when it gives up. The
 * tests report starts, ends and failed starts to TRevivalPolicy in the order they would happen,
 * and move a fake clock between them, so no real time passes. The pause and the row of quick ends
 * are carried from one report to the next, which makes the order of the ends in a case part of its
 * meaning.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "tests/shell/Fakes.h"
#include "watch/DaemonRevivalPolicy.h"

namespace nuvaro::test {
namespace {

using namespace std::chrono_literals;

// One end of the daemon: how long it ran (none: a start again that failed), and the pause then
// given in seconds (none: it is not started again).
struct TEnd {
    std::optional<std::chrono::seconds> Ran;
    std::optional<int> PauseSeconds;
};

// Both names are the same empty value; the field they fill, Ran or PauseSeconds, gives them their
// meaning.
constexpr std::nullopt_t Failed = std::nullopt;
constexpr std::nullopt_t GivenUp = std::nullopt;

TEST(DaemonRevivalPolicyTest, PausesGrowResetAfterALongRunAndEndAfterFiveQuickEnds) {
    const struct {
        const char* Name;
        // The pause and the row of quick ends follow separate limits. A run of 60 s ends the row
        // but the pause still doubles, 40 to 80, while 10 minutes bring it back to 5. Doubling 160
        // would give 320, so 300 is the cap.
        std::vector<TEnd> Ends;
    } Cases[] = {
        {"twice the pause before, up to 5 minutes",
         {{2min, 5},
          {2min, 10},
          {2min, 20},
          {2min, 40},
          {2min, 80},
          {2min, 160},
          {2min, 300},
          {2min, 300}}},
        {"a run of 10 minutes brings the pause back",
         {{2min, 5}, {2min, 10}, {2min, 20}, {10min, 5}, {9min, 10}}},
        {"five ends in a row within a minute of the start",
         {{10s, 5}, {0s, 10}, {59s, 20}, {30s, 40}, {1s, GivenUp}}},
        {"a run of a minute breaks the row",
         {{59s, 5},
          {59s, 10},
          {59s, 20},
          {59s, 40},
          {60s, 80},
          {1s, 160},
          {1s, 300},
          {1s, 300},
          {1s, 300},
          {1s, GivenUp}}},
        {"a failed start counts as a quick end",
         {{10s, 5}, {Failed, 10}, {Failed, 20}, {Failed, 40}, {Failed, GivenUp}}},
        {"a failed start breaks no row of long runs",
         {{5min, 5}, {Failed, 10}, {5min, 20}, {Failed, 40}}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TFakeClock Clock;
        TRevivalPolicy Policy(Clock);
        int Index = 0;
        for (const TEnd& End : Case.Ends) {
            SCOPED_TRACE(Index++);
            std::optional<std::chrono::milliseconds> Pause;
            if (End.Ran) {
                Policy.Started();
                Clock.Advance(*End.Ran);
                Pause = Policy.Ended();
            } else {
                Pause = Policy.StartFailed();
            }
            // Must be an assertion that stops the test, as the lines below read both values.
            ASSERT_EQ(Pause.has_value(), End.PauseSeconds.has_value());
            if (!Pause) continue;
            EXPECT_EQ(*Pause, std::chrono::seconds(*End.PauseSeconds));
            // The next start comes after the pause.
            Clock.Advance(*Pause);
        }
    }
}

TEST(DaemonRevivalPolicyTest, TheUsersOwnStartBeginsTheTriesAfresh) {
    TFakeClock Clock;
    TRevivalPolicy Policy(Clock);
    for (int I = 0; I < 4; ++I) {
        Policy.Started();
        ASSERT_TRUE(Policy.Ended());
    }
    // The four runs above last 0 s, so without the reset a fifth would be the last of the row and
    // give no pause at all.
    Policy.Reset();
    Policy.Started();
    EXPECT_EQ(Policy.Ended(), std::chrono::milliseconds(5000));
}

}  // namespace
}  // namespace nuvaro::test
