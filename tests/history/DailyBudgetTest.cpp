#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "history/DailyBudget.h"

namespace nuvaro {
namespace {

constexpr uint64_t MiB = uint64_t{1} << 20;

THistoryDay Used(TDate Date, uint64_t In, uint64_t Out) {
    return THistoryDay{Date, In, Out, In + Out, 1};
}

struct TBudgetCase {
    const char* Name;
    TMonthlyLimit Limit;
    std::vector<THistoryDay> Days;
    TDate Today;
    std::optional<uint64_t> Expected;
};

// The rest of the limit in today's billing month divided by the days left in it, today included,
// in whole bytes rounded down.
TEST(DailyBudget, TheRestOfTheMonthDividedByTheDaysLeftTodayIncluded) {
    const TBudgetCase Cases[] = {
        {"no limit", {0, 1}, {Used({2024, 3, 5}, 1, 1)}, {2024, 3, 5}, std::nullopt},
        // The first day of a month of 31: the whole limit over 31 days.
        {"first day", {3100 * MiB, 1}, {}, {2024, 3, 1}, 100 * MiB},
        // The last day keeps all that is left, today's traffic so far taken off.
        {"last day",
         {100 * MiB, 1},
         {Used({2024, 3, 2}, 40 * MiB, 10 * MiB), Used({2024, 3, 31}, 7, 3)},
         {2024, 3, 31},
         50 * MiB - 10},
        // Days before the billing month and after today count nothing.
        {"other months' days",
         {30 * MiB, 15},
         {Used({2024, 4, 14}, 9 * MiB, 0), Used({2024, 4, 15}, 0, 2 * MiB),
          Used({2024, 5, 15}, 9 * MiB, 0)},
         {2024, 4, 15},
         28 * MiB / 30},
        {"limit passed", {10 * MiB, 1}, {Used({2024, 3, 10}, 8 * MiB, 3 * MiB)}, {2024, 3, 20}, 0},
        {"limit just used up",
         {10 * MiB, 1},
         {Used({2024, 3, 10}, 8 * MiB, 2 * MiB)},
         {2024, 3, 20},
         0},
        // February: 29 days in a leap year, 28 in a common one.
        {"leap February", {29 * MiB, 1}, {}, {2024, 2, 1}, MiB},
        {"common February", {28 * MiB, 1}, {}, {2023, 2, 1}, MiB},
        {"last of a leap February", {29 * MiB, 1}, {}, {2024, 2, 29}, 29 * MiB},
        // Start day 31: the billing month of 15 February 2023 runs from 31 January to 27
        // February (13 days left from the 15th), the next from 28 February to 30 March (31 days).
        {"start day 31 in February", {13 * MiB, 31}, {}, {2023, 2, 15}, MiB},
        {"start day 31 on 28 February",
         {31 * MiB, 31},
         {Used({2023, 2, 27}, 5 * MiB, 0)},
         {2023, 2, 28},
         MiB},
        {"start day 31 on 30 March", {31 * MiB, 31}, {}, {2023, 3, 30}, 31 * MiB},
        {"start day 31 on 31 March", {30 * MiB, 31}, {}, {2023, 3, 31}, MiB},
        // Whole numbers throughout: a double would make 2^64 - 1 of 2^64 and round 2^53 + 1 to
        // an even number.
        {"the largest limit", {UINT64_MAX, 1}, {}, {2024, 3, 31}, UINT64_MAX},
        {"the largest limit over 31 days", {UINT64_MAX, 1}, {}, {2024, 3, 1}, UINT64_MAX / 31},
        {"an odd 2^53 + 1 on the last day",
         {(uint64_t{1} << 53) + 1, 1},
         {},
         {2024, 3, 31},
         (uint64_t{1} << 53) + 1},
        {"rounded down", {62, 1}, {}, {2024, 3, 1}, 2},
        {"less than a byte a day", {30, 1}, {}, {2024, 3, 1}, 0},
        // A volume that stopped at the largest value has used any limit up.
        {"saturated volume", {UINT64_MAX, 1}, {Used({2024, 3, 2}, UINT64_MAX, 1)}, {2024, 3, 3}, 0},
    };
    for (const TBudgetCase& Case : Cases)
        EXPECT_EQ(LeftToday(Case.Limit, Case.Days, Case.Today), Case.Expected) << Case.Name;
}

}  // namespace
}  // namespace nuvaro
