/*
 * Takes histories through their text form and back, and checks that damaged text is refused.
 * FormatHistory and ParseHistory are tested directly, and SaveHistory and ReadHistory carry the
 * same text through a real file. A history has settled days and the days of the current log, and
 * one date may stand in both; the tests compare the two parts as stored as well as the sum that
 * Day gives for a date.
 */
#include <gtest/gtest.h>

#include "config/Errors.h"
#include "history/Billing.h"
#include "history/HistoryFormat.h"
#include "history/HistoryStore.h"
#include "support/TempDir.h"

namespace nuvaro {
namespace {

// Ten years of days, the last with sums past 4 GiB, and a current generation beside them.
THistory TenYears() {
    THistory History;
    TDate Date{2016, 1, 1};
    for (int I = 0; I < 3650; ++I) {
        // The figures differ from one another on nearly all days, so that swapped columns would
        // show after the round trip.
        History.Settled[Date] = {Date, uint64_t(I) * 1000, uint64_t(I), uint64_t(I) * 3000,
                                 uint64_t(I) + 1};
        // The next calendar day, through ParseIsoDate's calendar check.
        TDate Next{Date.Year, Date.Month, Date.Day + 1};
        // A day past the month's end does not parse, and the first of the next month is taken.
        // After 31 December this gives month 13, which the next line turns into 1 January.
        if (!ParseIsoDate(IsoDate(Next))) Next = {Date.Year, Date.Month + 1, 1};
        if (Next.Month == 13) Next = {Date.Year + 1, 1, 1};
        Date = Next;
    }
    // The map is ordered by date, so its last key is the latest day.
    const TDate Last = History.Settled.rbegin()->first;
    History.Settled[Last].Uncompressed = 5ull << 32;
    // The current part gets that same last day, so one date is both settled and current. The
    // second number has its top bit set and is written as sixteen hexadecimal digits.
    History.Log = {256,
                   0xfedcba9876543210ull,
                   123456789012ull,
                   {{Last, {Last, 7ull << 32, 1, 9ull << 32, 3}}}};
    return History;
}

TEST(HistoryFormatTest, TenYearsOfDaysRoundTripThroughTheFile) {
    const test::TTempDir Dir;
    const THistory History = TenYears();
    // A date produced twice would have overwritten its entry and left fewer than 3650.
    ASSERT_EQ(History.Settled.size(), 3650u);
    SaveHistory(Dir.File("h.txt"), History);
    EXPECT_EQ(ReadHistory(Dir.File("h.txt")), History);
    const std::string Text = FormatHistory(History);
    EXPECT_TRUE(
        Text.starts_with("nuvaro-history\t1\nlog\t256\tfedcba9876543210\t123456789012\n"
                         "settled\t2016-01-01\t0\t0\t0\t1\n"))
        << Text.substr(0, 120);
    EXPECT_TRUE(Text.ends_with("\ncurrent\t" + IsoDate(History.Log.Days.begin()->first) +
                               "\t30064771072\t1\t38654705664\t3\n"));
}

// The fullest history kept, every figure of twenty digits and each day both settled and current,
// fits in what a history file may hold and reads back; a day beyond it is not kept.
TEST(HistoryFormatTest, TheFullestHistoryFitsItsFileAndReadsBack) {
    THistory History;
    const auto Largest = [](const TDate& Date) {
        return THistoryDay{Date, UINT64_MAX, UINT64_MAX, UINT64_MAX, UINT64_MAX};
    };
    constexpr TDate First{1900, 1, 1};
    // The same dates are added in both rounds. Settling after the first puts them in the settled
    // part, so the second round fills the current one, and together they reach kMaxHistoryDays.
    for (int Round = 0; Round < 2; ++Round) {
        for (size_t I = 0; I < kMaxHistoryDays / 2; ++I)
            History.AddDay(Largest(AddDays(First, static_cast<int>(I))));
        if (Round == 0) History.Settle();
    }
    // The days are moved into the new value before it is assigned, so they are kept while the
    // three numbers take their widest form.
    History.Log = {UINT64_MAX, UINT64_MAX, UINT64_MAX, std::move(History.Log.Days)};
    const TDate Beyond = AddDays(First, static_cast<int>(kMaxHistoryDays));
    History.AddDay(Largest(Beyond));
    // A full history still takes a day it already has; here the sums are at their largest value
    // and do not change.
    History.AddDay({First, 1, 2, 3, 4});
    // A date that is not held reads as an empty record with that date.
    EXPECT_EQ(History.Day(Beyond), THistoryDay{Beyond});
    EXPECT_EQ(History.Day(First), Largest(First));
    ASSERT_EQ(History.Settled.size() + History.Log.Days.size(), kMaxHistoryDays);

    const std::string Text = FormatHistory(History);
    EXPECT_LE(Text.size(), kMaxHistoryTextBytes);
    EXPECT_EQ(ParseHistory(Text), History);
}

TEST(HistoryFormatTest, TextThatIsNoHistoryDoesNotRead) {
    // This beginning is valid by itself, so a case built on it fails for what it appends.
    const std::string Head = "nuvaro-history\t1\nlog\t0\t0000000000000000\t0\n";
    const struct {
        const char* Name;
        std::string Text;
    } Cases[] = {
        {"empty", ""},
        {"another version", "nuvaro-history\t2\nlog\t0\t0000000000000000\t0\n"},
        {"no log line", "nuvaro-history\t1\n"},
        {"two log lines", Head + "log\t0\t0000000000000000\t0\n"},
        {"short hash", "nuvaro-history\t1\nlog\t0\t00\t0\n"},
        {"cut last line", Head + "settled\t2020-01-01\t1\t2\t3\t4"},
        {"unknown kind", Head + "monthly\t2020-01-01\t1\t2\t3\t4\n"},
        {"no such day", Head + "settled\t2021-02-29\t1\t2\t3\t4\n"},
        {"a field short", Head + "settled\t2020-01-01\t1\t2\t3\n"},
        {"negative", Head + "current\t2020-01-01\t-1\t2\t3\t4\n"},
        {"past 64 bits", Head + "current\t2020-01-01\t18446744073709551616\t2\t3\t4\n"},
        {"out of order",
         Head + "settled\t2020-01-02\t1\t2\t3\t4\nsettled\t2020-01-01\t1\t2\t3\t4\n"},
        {"twice", Head + "current\t2020-01-02\t1\t2\t3\t4\ncurrent\t2020-01-02\t1\t2\t3\t4\n"},
        {"CR LF", "nuvaro-history\t1\r\nlog\t0\t0000000000000000\t0\r\n"},
    };
    for (const auto& Case : Cases)
        EXPECT_THROW(ParseHistory(Case.Text), EConvertError) << Case.Name;
    // The order of dates is checked within each kind, so a current day may repeat a settled one.
    // Day adds the two: 1 + 5, 2 + 6, 3 + 7 and 4 + 8.
    EXPECT_EQ(
        ParseHistory(Head + "settled\t2020-01-01\t1\t2\t3\t4\ncurrent\t2020-01-01\t5\t6\t7\t8\n")
            .Day({2020, 1, 1}),
        (THistoryDay{{2020, 1, 1}, 6, 8, 10, 12}));
}

}  // namespace
}  // namespace nuvaro
