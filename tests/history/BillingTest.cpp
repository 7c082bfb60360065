/*
 * Pins down the arithmetic behind the history's volumes: which days form a billing month, how days
 * are summed into volumes and calendar months, and when a limit notice is due. BillingMonthOf
 * gives a period, CompressedVolume sums the days inside it, and NextLimitNotice weighs that sum
 * against the limit. The notice function keeps nothing itself: it takes a state and returns the
 * next one, so the notice tests feed each result into the following call. LastDays and LastMonths
 * are checked apart from billing, since they count plain days and calendar months.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "history/Billing.h"

namespace nuvaro {

// googletest finds this by argument-dependent lookup, so it has to stand in nuvaro itself: that
// lookup does not see into the unnamed namespace below. Without it a failed comparison would not
// show a readable date.
void PrintTo(const TDate& Date, std::ostream* Out) {
    *Out << Date.Year << '-' << Date.Month << '-' << Date.Day;
}

void PrintTo(const TPeriod& Period, std::ostream* Out) {
    PrintTo(Period.First, Out);
    *Out << " .. ";
    PrintTo(Period.Last, Out);
}

namespace {

// One date and start day with the billing month that holds the date; both ends of Expected belong
// to the month.
struct TBillingCase {
    TDate Date;
    int StartDay;
    TPeriod Expected;
};

// The start day is cut to the length of each month on its own, and a month ends the day before the
// next one starts. For 15 February 2024 with start day 31, February's start would be the 29th,
// which is still ahead, so the month began on 31 January and ends on 28 February. The end is thus
// not simply the start day less one.
TEST(BillingMonth, StartsOnTheDayOrOnTheLastDayOfAShorterMonth) {
    const TBillingCase Cases[] = {
        // February of a leap year: the 29th exists, the 30th and 31st fall back to it.
        {{2024, 2, 29}, 29, {{2024, 2, 29}, {2024, 3, 28}}},
        {{2024, 2, 28}, 29, {{2024, 1, 29}, {2024, 2, 28}}},
        {{2024, 2, 29}, 30, {{2024, 2, 29}, {2024, 3, 29}}},
        {{2024, 2, 29}, 31, {{2024, 2, 29}, {2024, 3, 30}}},
        {{2024, 3, 30}, 31, {{2024, 2, 29}, {2024, 3, 30}}},
        {{2024, 3, 31}, 31, {{2024, 3, 31}, {2024, 4, 29}}},
        {{2024, 2, 15}, 31, {{2024, 1, 31}, {2024, 2, 28}}},
        // A common year: February ends on the 28th.
        {{2023, 2, 28}, 29, {{2023, 2, 28}, {2023, 3, 28}}},
        {{2023, 3, 29}, 29, {{2023, 3, 29}, {2023, 4, 28}}},
        {{2023, 2, 27}, 30, {{2023, 1, 30}, {2023, 2, 27}}},
        {{2023, 2, 28}, 30, {{2023, 2, 28}, {2023, 3, 29}}},
        {{2023, 3, 1}, 31, {{2023, 2, 28}, {2023, 3, 30}}},
        {{2100, 2, 28}, 29, {{2100, 2, 28}, {2100, 3, 28}}},
        // Across a year's end, both ways.
        {{2023, 12, 31}, 15, {{2023, 12, 15}, {2024, 1, 14}}},
        {{2024, 1, 10}, 15, {{2023, 12, 15}, {2024, 1, 14}}},
        {{2024, 1, 10}, 31, {{2023, 12, 31}, {2024, 1, 30}}},
        {{2023, 12, 31}, 1, {{2023, 12, 1}, {2023, 12, 31}}},
        {{2024, 1, 1}, 1, {{2024, 1, 1}, {2024, 1, 31}}},
    };
    for (const TBillingCase& Case : Cases) {
        EXPECT_EQ(BillingMonthOf(Case.Date, Case.StartDay), Case.Expected)
            << "start day " << Case.StartDay << " date " << testing::PrintToString(Case.Date);
    }
}

// The line count is fixed at 1, so in a summed record that field tells how many days went into it.
THistoryDay Day(TDate Date, uint64_t In, uint64_t Out, uint64_t Uncompressed = 0) {
    return THistoryDay{Date, In, Out, Uncompressed, 1};
}

TEST(BillingMonth, CompressedVolumeCountsBothWaysWithinTheMonthOnly) {
    const uint64_t GiB = uint64_t{1} << 30;
    // The first and last entries lie one day outside the month of 15 December to 14 January.
    // Inside it are 3 + 2 + 1 GiB and 7 + 5 bytes, which gives the 6 GiB + 12 expected; a bound
    // off by one day would add 200 or 2000 bytes, or lose some.
    const std::vector<THistoryDay> Days{
        Day({2023, 12, 14}, 100, 100),  Day({2023, 12, 15}, 3 * GiB, 2 * GiB),
        Day({2024, 1, 1}, 1 * GiB, 7),  Day({2024, 1, 14}, 0, 5),
        Day({2024, 1, 15}, 1000, 1000),
    };
    EXPECT_EQ(CompressedVolume(Days, BillingMonthOf({2024, 1, 10}, 15)), 6 * GiB + 12);
}

// Sums that pass 2^64 together stay at the largest value: a wrapped month would read as nothing
// used, and its 100 % notice would never come.
TEST(BillingMonth, SumsPastSixtyFourBitsStayAtTheLargest) {
    // Twice this value is exactly 2^64, which unsigned arithmetic would wrap to 0.
    constexpr uint64_t Half = uint64_t{1} << 63;
    const struct {
        const char* Name;
        std::vector<THistoryDay> Days;
    } Cases[] = {
        {"two days of 2^63", {Day({2024, 1, 2}, Half, 0), Day({2024, 1, 3}, Half, 0)}},
        {"one day of 2^63 each way", {Day({2024, 1, 2}, Half, Half)}},
        {"the largest and one more", {Day({2024, 1, 2}, UINT64_MAX, 0), Day({2024, 1, 3}, 0, 1)}},
    };
    const TPeriod Month = BillingMonthOf({2024, 1, 10}, 1);
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const uint64_t Volume = CompressedVolume(Case.Days, Month);
        EXPECT_EQ(Volume, UINT64_MAX);
        // The limit is 2^40 bytes with start day 1. The state is empty, so the notice depends on
        // the volume alone.
        EXPECT_EQ(NextLimitNotice({uint64_t{1} << 40, 1}, Volume, Month.First, {}).Tell,
                  ELimitNotice::Percent100);
        // Asking for one month gives a single entry, January; its two directions are added once
        // more by CompressedOf, which must stop at the largest value as well.
        const THistoryDay Bar = LastMonths(Case.Days, {2024, 1, 10}, 1).front();
        EXPECT_EQ(CompressedOf(Bar), UINT64_MAX);
    }
    const THistoryDay Month12 =
        LastMonths({Day({2024, 1, 2}, Half, 1, Half), Day({2024, 1, 3}, Half, 2, Half)},
                   {2024, 1, 10}, 12)
            .back();
    EXPECT_EQ(Month12, (THistoryDay{{2024, 1, 1}, UINT64_MAX, 3, UINT64_MAX, 2}));
}

TEST(HistoryPeriods, LastDaysFillsTheDaysWithoutTraffic) {
    const std::vector<THistoryDay> Days{Day({2023, 12, 30}, 1, 1), Day({2024, 1, 1}, 2, 2),
                                        Day({2024, 1, 2}, 3, 3)};
    // Four days that end on 2 January begin on 30 December. 31 December has no record, so it comes
    // as an entry with its date and zeros.
    const std::vector<THistoryDay> Shown = LastDays(Days, {2024, 1, 2}, 4);
    const std::vector<THistoryDay> Expected{Day({2023, 12, 30}, 1, 1),
                                            THistoryDay{.Date = {2023, 12, 31}},
                                            Day({2024, 1, 1}, 2, 2), Day({2024, 1, 2}, 3, 3)};
    EXPECT_EQ(Shown, Expected);
    // The range ends at the day asked for, even when the history holds a later one.
    EXPECT_EQ(LastDays(Days, {2024, 1, 1}, 2).back(), Day({2024, 1, 1}, 2, 2));
}

TEST(HistoryPeriods, LastMonthsSumsCalendarMonthsAcrossTheYearsEnd) {
    const std::vector<THistoryDay> Days{
        Day({2022, 12, 31}, 100, 100, 400),  // a month before the twelve shown
        Day({2023, 1, 1}, 1, 2, 10),        Day({2023, 1, 31}, 3, 4, 20),
        Day({2023, 11, 30}, 5, 6, 30),      Day({2023, 12, 1}, 7, 8, 40),
        Day({2023, 12, 20}, 9, 10, 50),
    };
    // Twelve months that end with December 2023 begin with January 2023, so 31 December 2022 must
    // not leak into the first entry.
    const std::vector<THistoryDay> Shown = LastMonths(Days, {2023, 12, 20}, 12);
    ASSERT_EQ(Shown.size(), 12U);
    // Each entry carries the first of its month as its date. January sums to 1 + 3 in, 2 + 4 out
    // and 10 + 20 uncompressed, from two days.
    EXPECT_EQ(Shown.front(), (THistoryDay{{2023, 1, 1}, 4, 6, 30, 2}));
    EXPECT_EQ(Shown[10], (THistoryDay{{2023, 11, 1}, 5, 6, 30, 1}));
    EXPECT_EQ(Shown.back(), (THistoryDay{{2023, 12, 1}, 16, 18, 90, 2}));
    // A month without any day still takes its place, with zeros.
    EXPECT_EQ(Shown[5], (THistoryDay{.Date = {2023, 6, 1}}));

    // Counting back from February passes the year's end: the entries are December 2022, January
    // and February 2023.
    const std::vector<THistoryDay> AcrossYears = LastMonths(Days, {2023, 2, 3}, 3);
    ASSERT_EQ(AcrossYears.size(), 3U);
    EXPECT_EQ(AcrossYears[0], (THistoryDay{{2022, 12, 1}, 100, 100, 400, 1}));
    EXPECT_EQ(AcrossYears[1].Date, (TDate{2023, 1, 1}));
    EXPECT_EQ(AcrossYears[2].Date, (TDate{2023, 2, 1}));
}

// One reading after another, as the statistics tick makes them, with the state carried along.
struct TNoticeCase {
    const char* What;
    // The first day of the billing month is what tells one month from another between readings.
    TDate MonthStart;
    uint64_t Volume;
    ELimitNotice Expected;
};

TEST(LimitNotices, EachIsToldOncePerBillingMonth) {
    const TMonthlyLimit Limit{1000, 5};
    const TNoticeCase Readings[] = {
        {"below 80 %", {2024, 1, 5}, 799, ELimitNotice::None},
        {"reaches 80 %", {2024, 1, 5}, 800, ELimitNotice::Percent80},
        {"80 % again", {2024, 1, 5}, 850, ELimitNotice::None},
        {"reaches 100 %", {2024, 1, 5}, 1000, ELimitNotice::Percent100},
        {"100 % again", {2024, 1, 5}, 5000, ELimitNotice::None},
        {"next month below", {2024, 2, 5}, 10, ELimitNotice::None},
        {"next month 80 %", {2024, 2, 5}, 900, ELimitNotice::Percent80},
        {"next month 100 %", {2024, 2, 5}, 1001, ELimitNotice::Percent100},
        {"a jump past 100 % tells only that", {2024, 3, 5}, 2000, ELimitNotice::Percent100},
        {"and not 80 % after it", {2024, 3, 5}, 2001, ELimitNotice::None},
    };
    // A default state stands for nothing told so far.
    TLimitNoticeState State;
    for (const TNoticeCase& Reading : Readings) {
        const TLimitNoticeStep Step =
            NextLimitNotice(Limit, Reading.Volume, Reading.MonthStart, State);
        EXPECT_EQ(Step.Tell, Reading.Expected) << Reading.What;
        // The state is carried on also when nothing was told, as a caller has to do; a dropped
        // state would let the same notice come again.
        State = Step.State;
    }
}

// The clock set back into an earlier month and forward again, or forward for a while: a notice
// told stays told, and a month before the one told of tells nothing.
TEST(LimitNotices, AClockThatMovesTellsNothingTwice) {
    // The 2031 reading matters for the ones after it: were that month remembered though nothing
    // was told in it, January 2025 would count as an earlier month and its 80 % notice would be
    // lost. November's 900 would pass 80 %, yet it stays silent because December has already been
    // told of.
    const TMonthlyLimit Limit{1000, 1};
    const TNoticeCase Readings[] = {
        {"December reaches 100 %", {2024, 12, 1}, 1000, ELimitNotice::Percent100},
        {"set 40 days back: November", {2024, 11, 1}, 900, ELimitNotice::None},
        {"forward again to December", {2024, 12, 1}, 1000, ELimitNotice::None},
        {"set years forward, nothing used there", {2031, 5, 1}, 0, ELimitNotice::None},
        {"back to December", {2024, 12, 1}, 1200, ELimitNotice::None},
        {"January starts afresh", {2025, 1, 1}, 800, ELimitNotice::Percent80},
        {"set back to December", {2024, 12, 1}, 1200, ELimitNotice::None},
        {"January again", {2025, 1, 1}, 1000, ELimitNotice::Percent100},
    };
    TLimitNoticeState State;
    for (const TNoticeCase& Reading : Readings) {
        const TLimitNoticeStep Step =
            NextLimitNotice(Limit, Reading.Volume, Reading.MonthStart, State);
        EXPECT_EQ(Step.Tell, Reading.Expected) << Reading.What;
        State = Step.State;
    }
}

TEST(LimitNotices, NoLimitTellsNothingAndAnotherLimitStartsAfresh) {
    const TDate MonthStart{2024, 1, 1};
    // A default limit means no limit, so no volume can reach it.
    const TLimitNoticeStep None = NextLimitNotice(TMonthlyLimit{}, 5000, MonthStart, {});
    EXPECT_EQ(None.Tell, ELimitNotice::None);

    // The state returned here remembers the notice for a limit of 1000; the next call passes it on
    // with a different limit in the same month.
    const TLimitNoticeStep Used = NextLimitNotice({1000, 1}, 1000, MonthStart, {});
    ASSERT_EQ(Used.Tell, ELimitNotice::Percent100);
    // Raised to 1200: 1000 bytes are 83 % of it, told anew.
    EXPECT_EQ(NextLimitNotice({1200, 1}, 1000, MonthStart, Used.State).Tell,
              ELimitNotice::Percent80);
    // 80 % of 7 bytes is 5.6: five bytes are not yet there.
    EXPECT_EQ(NextLimitNotice({7, 1}, 5, MonthStart, {}).Tell, ELimitNotice::None);
    // Six bytes are past 5.6 and still short of all seven, so the lower notice is due.
    EXPECT_EQ(NextLimitNotice({7, 1}, 6, MonthStart, {}).Tell, ELimitNotice::Percent80);
}

}  // namespace
}  // namespace nuvaro
