// When a low balance is told: once per fall below the threshold, kept across restarts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "account/Balance.h"
#include "account/LowBalance.h"

namespace nuvaro {
namespace {

// A threshold is a whole number of ten-thousandths, so "2.5" is 25000 and "0.0001" is 1. Reading
// accepts only a dot, while writing takes the separator as an argument and drops trailing zeros:
// "10.5000" becomes 105000 and is written "10,5".
TEST(BalanceThresholdTest, ReadsWhatTheMenuShowsWithADotAndWritesItBackShortest) {
    struct TCase {
        const char* Text;
        std::optional<int64_t> Value;
        const char* Written;  // with ',' for the separator
    };
    // The limits are fourteen digits before the dot and four after it. A fifteenth digit or a
    // fifth decimal makes the text no number at all; it is neither clamped nor rounded.
    const TCase Cases[] = {
        {"5", 50000, "5"},
        {"2.5", 25000, "2,5"},
        {"2.4691", 24691, "2,4691"},
        {"0.0001", 1, "0,0001"},
        {"-1.25", -12500, "-1,25"},
        {"0", 0, "0"},
        {"10.5000", 105000, "10,5"},
        {"99999999999999.9999", 999999999999999999, "99999999999999,9999"},
        {"", std::nullopt, ""},
        {"2,5", std::nullopt, ""},
        {" 5", std::nullopt, ""},
        {"5 ", std::nullopt, ""},
        {"2.", std::nullopt, ""},
        {".5", std::nullopt, ""},
        {"-", std::nullopt, ""},
        {"+5", std::nullopt, ""},
        {"2.46915", std::nullopt, ""},
        {"1e3", std::nullopt, ""},
        {"100000000000000", std::nullopt, ""},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(ParseBalanceThreshold(Case.Text), Case.Value) << Case.Text;
        if (Case.Value) {
            EXPECT_EQ(BalanceThresholdText(*Case.Value, ','), Case.Written);
        }
    }
}

// The threshold is held against the figure the menu shows, rounded as the menu rounds it.
TEST(BalanceThresholdTest, TheFigureIsTheMenusFigure) {
    // Both ends of int64_t are in the list, so formatting and rounding have to cope with the
    // widest values and with negative ones.
    const int64_t Values[] = {1234567890, -500000000, 0,         24999,
                              25000,      -25000,     INT64_MAX, INT64_MIN};
    for (const int64_t Value : Values) {
        const std::string Shown = FormatBalance(Value, '.');
        EXPECT_EQ(BalanceFigure(Value), ParseBalanceThreshold(Shown)) << Value;
    }
}

// One step of a run: the figure of a query (none: the answer was no number), or a restart, which
// keeps only what the settings file holds.
struct TStep {
    // With Restart set, the test uses neither Figure nor Tell.
    std::optional<int64_t> Figure;
    bool Tell;
    bool Restart = false;
};

struct TNoticeCase {
    const char* Name;
    std::optional<int64_t> Threshold;
    std::vector<TStep> Steps;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const TNoticeCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class LowBalanceTable : public ::testing::TestWithParam<TNoticeCase> {};

TEST_P(LowBalanceTable, AFallBelowIsToldOnce) {
    const TNoticeCase& Case = GetParam();
    // Holds the threshold that was last told, not the balance, and is empty while no notice
    // stands. It is carried from step to step, so the order of the steps matters.
    std::optional<int64_t> Told;
    for (size_t I = 0; I < Case.Steps.size(); ++I) {
        const TStep& Step = Case.Steps[I];
        if (Step.Restart) {
            // What was told goes through the file's text.
            Told = Told ? ParseBalanceThreshold(BalanceThresholdText(*Told, '.')) : std::nullopt;
            continue;
        }
        const TLowBalanceStep Next = NextLowBalanceNotice(Case.Threshold, Step.Figure, Told);
        EXPECT_EQ(Next.Tell, Step.Tell) << Case.Name << ", step " << I;
        Told = Next.Told;
    }
}

// 5.0000 in ten-thousandths.
constexpr int64_t kFive = 50000;
const TStep kRestart{std::nullopt, false, true};

// In "ARiseAndANewFall" 10000 is below 50000 and is told, 50000 is not below and ends the notice,
// so the next 10000 is told again. A missing figure leaves the notice standing, which is why the
// second 10000 of the not-a-number case stays silent. The case names become test names, so they
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LowBalanceTable,
    ::testing::Values(
        TNoticeCase{"Above", kFive, {{60000, false}, {50001, false}}},
        TNoticeCase{"BelowOnceAndNotAgain", kFive, {{49999, true}, {49999, false}, {10000, false}}},
        TNoticeCase{"EqualIsNotBelow", kFive, {{50000, false}, {49999, true}}},
        TNoticeCase{"NotANumberTellsNothingAndForgetsNothing",
                    kFive,
                    {{std::nullopt, false}, {10000, true}, {std::nullopt, false}, {10000, false}}},
        TNoticeCase{"ARiseAndANewFall",
                    kFive,
                    {{10000, true}, {50000, false}, {10000, true}, {60000, false}, {0, true}}},
        TNoticeCase{"ARestartBetween",
                    kFive,
                    {{10000, true},
                     kRestart,
                     {10000, false},
                     kRestart,
                     {60000, false},
                     kRestart,
                     {10000, true}}},
        TNoticeCase{"NegativeFigures", 0, {{-1, true}, {-20000, false}, {0, false}, {-1, true}}},
        TNoticeCase{"NoThreshold", std::nullopt, {{0, false}, {-10000, false}}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A threshold changed since the notice tells anew; one removed and set again too.
TEST(LowBalanceTest, AChangedThresholdTellsAnew) {
    // The balance stays at 10000 throughout, so only the threshold can cause a new notice.
    TLowBalanceStep Step = NextLowBalanceNotice(kFive, 10000, std::nullopt);
    EXPECT_EQ(Step, (TLowBalanceStep{true, kFive}));
    Step = NextLowBalanceNotice(100000, 10000, Step.Told);
    EXPECT_EQ(Step, (TLowBalanceStep{true, 100000}));
    // Removing the threshold also clears what was told. If 100000 were still remembered, setting
    // the same threshold again below would stay silent.
    Step = NextLowBalanceNotice(std::nullopt, 10000, Step.Told);
    EXPECT_EQ(Step, (TLowBalanceStep{false, std::nullopt}));
    Step = NextLowBalanceNotice(100000, 10000, Step.Told);
    EXPECT_EQ(Step, (TLowBalanceStep{true, 100000}));
}

}  // namespace
}  // namespace nuvaro
