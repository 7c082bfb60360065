#include <gtest/gtest.h>

#include <optional>

#include "config/Errors.h"
#include "daemonlog/TrafficLog.h"

namespace nuvaro {
namespace {

constexpr TDate Day{2008, 3, 14};

TEST(ParseLogDateTest, DayMonthYear) {
    const std::pair<std::string, std::optional<TDate>> Cases[] = {
        {"14/03/08", TDate{2008, 3, 14}},
        {"1/2/3", TDate{2003, 2, 1}},
        {"31/12/99", TDate{2099, 12, 31}},  // two digits: the current century
        {"14/03/2008", TDate{2008, 3, 14}},
        {"14/03/1999", TDate{1999, 3, 14}},
        {"14/03/208", TDate{208, 3, 14}},
        {"29/02/08", TDate{2008, 2, 29}},
        {"29/02/07", std::nullopt},
        {"29/02/2100", std::nullopt},
        {"29/02/2000", TDate{2000, 2, 29}},
        {"31/04/08", std::nullopt},
        {"00/03/08", std::nullopt},
        {"14/13/08", std::nullopt},
        {"14/00/08", std::nullopt},
        {"14/03/0000", std::nullopt},
        {"14/03", std::nullopt},
        {"14-03-08", std::nullopt},
        {"14/03/08x", std::nullopt},
        {" 14/03/08", std::nullopt},
        {"14//08", std::nullopt},
        {"14/03/12345", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [Text, Expected] : Cases) EXPECT_EQ(ParseLogDate(Text, Day), Expected) << Text;
    EXPECT_EQ(ParseLogDate("14/03/08", {2199, 1, 1}), (TDate{2108, 3, 14}));
}

// The time of day of a line's head, which the link's rate counts by.
TEST(ParseLogTimeTest, HoursMinutesSecondsAfterTheDate) {
    const std::pair<std::string, std::optional<int>> Cases[] = {
        {"[14/03/08 21:15:07", 21 * 3600 + 15 * 60 + 7},
        {"[14/03/08 00:00:00", 0},
        {"[14/03/08 23:59:59", 86399},
        {"[14/03/08 1:2:3", 3723},
        {"[14/03/08 24:00:00", std::nullopt},
        {"[14/03/08 12:60:00", std::nullopt},
        {"[14/03/08 12:00:60", std::nullopt},
        {"[14/03/08 012:00:00", std::nullopt},
        {"[14/03/08 12:00", std::nullopt},
        {"[14/03/08 12:00:00:00", std::nullopt},
        {"[14/03/08 12:00:00 ", std::nullopt},
        {"[14/03/08 12::00", std::nullopt},
        {"[14/03/08 ", std::nullopt},
        {"[14/03/08", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [Head, Expected] : Cases) EXPECT_EQ(ParseLogTime(Head), Expected) << Head;
}

struct TLineCase {
    const char* Name;
    std::string Line;
    TAcctLine::EKind Kind;
    int FieldCount;
    std::array<int32_t, 4> Fields;
};

TEST(ParseAcctLineTest, LinesAndTheirFields) {
    using K = TAcctLine::EKind;
    const TLineCase Cases[] = {
        {"worked example",
         "[14/03/08 21:15:07] ACCT: a:b:2048:1024:3000:1500",
         K::Today,
         4,
         {2048, 1024, 3000, 1500}},
        {"CR LF ending",
         "[14/03/08 21:15:07] ACCT: a:b:2048:1024:3000:1500\r",
         K::Today,
         4,
         {2048, 1024, 3000, 1500}},
        {"stray CR bytes",
         "[14/03/\r08 21:15:07] AC\rCT: a:b:20\r48:1024:3000:15\r00\r",
         K::Today,
         4,
         {2048, 1024, 3000, 1500}},
        {"no marker", "[14/03/08 21:15:07] acct: a:b:1:2:3:4", K::NotAccounting, 0, {}},
        {"marker among the fields", "[14/03/08 1] x:ACCT:b:1:2:3:4", K::Today, 4, {1, 2, 3, 4}},
        {"yesterday", "[13/03/08 23:59:59] ACCT: a:b:1:2:3:4", K::OtherDay, 0, {}},
        {"four-digit year", "[14/03/2008 00:00:00] ACCT: a:b:1:2:3:4", K::Today, 4, {1, 2, 3, 4}},
        {"bad field 5 ends the line", "[14/03/08 1] ACCT: a:b:5:6:x:8", K::Today, 2, {5, 6, 0, 0}},
        {"leading spaces and signs",
         "[14/03/08 1] ACCT:a:b:  +7: -3:0:2147483647",
         K::Today,
         4,
         {7, -3, 0, 2147483647}},
        {"trailing space is no number", "[14/03/08 1] ACCT:a:b:7 :3:0:1", K::Today, 0, {}},
        {"out of 32-bit range",
         "[14/03/08 1] ACCT:a:b:1:2147483648:0:1",
         K::Today,
         1,
         {1, 0, 0, 0}},
        {"fields after 6 ignored",
         "[14/03/08 1] ACCT:a:b:1:2:3:4:junk:more",
         K::Today,
         4,
         {1, 2, 3, 4}},
        {"short body", "[14/03/08 1] ACCT:a:b:1:2", K::Today, 2, {1, 2, 0, 0}},
        {"too few colons", "[14/03/08 1] ACCT:a:b", K::Today, 0, {}},
        {"date without time", "[14/03/08] ACCT:a:b:1:2:3:4", K::Today, 4, {1, 2, 3, 4}},
        {"any first character", "x14/03/08 1] ACCT:a:b:1:2:3:4", K::Today, 4, {1, 2, 3, 4}},
    };
    for (const auto& Case : Cases) {
        const TAcctLine Line = ParseAcctLine(Case.Line, Day);
        EXPECT_EQ(Line.Kind, Case.Kind) << Case.Name;
        EXPECT_EQ(Line.FieldCount, Case.FieldCount) << Case.Name;
        for (int I = 0; I < Line.FieldCount; ++I)
            EXPECT_EQ(Line.Fields[static_cast<size_t>(I)], Case.Fields[static_cast<size_t>(I)])
                << Case.Name;
    }
}

TEST(ParseAcctLineTest, UnreadableDatesRaise) {
    const std::pair<std::string, std::string> Cases[] = {
        {"[xx/03/08 1] ACCT: a:b:1:2:3:4", "'xx/03/08' is not a valid date"},
        {"ACCT: no bracket at all", "'CCT:' is not a valid date"},
        {"] ACCT:a:b:1:2:3:4", "'' is not a valid date"},
        {"[31/02/08 1] ACCT:a:b:1:2:3:4", "'31/02/08' is not a valid date"},
    };
    for (const auto& [Line, Message] : Cases) {
        try {
            ParseAcctLine(Line, Day);
            ADD_FAILURE() << Line;
        } catch (const EConvertError& Error) {
            EXPECT_EQ(Error.what(), Message);
        }
    }
}

TEST(ParseDatedAcctLineTest, NamesTheDayOrSkipsTheLine) {
    const struct {
        std::string Line;
        std::optional<TDate> Date;
        int FieldCount;
    } Cases[] = {
        {"[13/03/08 23:59:59] ACCT: a:b:1:2:3:4", TDate{2008, 3, 13}, 4},
        {"[14/03/2009 1] ACCT: a:b:1:2:x:4", TDate{2009, 3, 14}, 2},
        {"[1/1/08 1]\r ACCT: a:b:1:2:3:4\r", TDate{2008, 1, 1}, 4},
        {"[14/03/08 1] no accounting", std::nullopt, 0},
        {"[xx/03/08 1] ACCT: a:b:1:2:3:4", std::nullopt, 0},
        {"[31/02/08 1] ACCT: a:b:1:2:3:4", std::nullopt, 0},
    };
    // Each line alone, then all in a row through one cache of the last date, as a log is read,
    // twice over so that every line follows another.
    TLogDateCache Cache;
    for (TLogDateCache* Shared : {static_cast<TLogDateCache*>(nullptr), &Cache, &Cache}) {
        for (const auto& Case : Cases) {
            const auto Line = ParseDatedAcctLine(Case.Line, Day, Shared);
            ASSERT_EQ(Line.has_value(), Case.Date.has_value()) << Case.Line;
            if (!Line) continue;
            EXPECT_EQ(Line->Date, *Case.Date) << Case.Line;
            EXPECT_EQ(Line->FieldCount, Case.FieldCount) << Case.Line;
            EXPECT_EQ(Line->Fields[0], 1) << Case.Line;
        }
    }
}

// A two-digit year takes its century from Today: a cached date is read again for another Today.
TEST(ParseDatedAcctLineTest, ACachedDateFollowsToday) {
    TLogDateCache Cache;
    const std::string Line = "[31/12/99 23:59:59] ACCT: a:b:1:2:3:4";
    EXPECT_EQ(ParseDatedAcctLine(Line, TDate{2099, 12, 31}, &Cache)->Date, (TDate{2099, 12, 31}));
    EXPECT_EQ(ParseDatedAcctLine(Line, TDate{1999, 12, 31}, &Cache)->Date, (TDate{1999, 12, 31}));
}

TEST(FormatEconomyTest, TwoDecimalsHalfAwayFromZero) {
    struct TCase {
        int64_t Compressed, Uncompressed;
        char Separator;
        std::optional<std::string> Expected;
    };
    const TCase Cases[] = {
        {3072, 4500, '.', "31.73%"},
        {3072, 4500, ',', "31,73%"},
        {0, 0, '.', std::nullopt},
        {5, 0, '.', std::nullopt},
        {3000, 1000, '.', "-200.00%"},
        {0, 1000, '.', "100.00%"},
        {1000, 1000, '.', "0.00%"},
        {3, 32, '.', "90.63%"},  // exactly 90.625
        {1, 3, '.', "66.67%"},
        {2, 3, '.', "33.33%"},
        {100001, 100000, '.', "0.00%"},  // -0.001: no minus sign before a zero
        {33, 32, '.', "-3.13%"},         // exactly -3.125
        {803, 800, '.', "-0.38%"},       // exactly -0.375, not so in binary
        {1000, 3528, ',', "71,66%"},
        {INT64_MAX, 1, '.', "-922337203685000000000.00%"},  // twelve significant digits
        {-5, 10, '.', "150.00%"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(FormatEconomy(Case.Compressed, Case.Uncompressed, Case.Separator), Case.Expected)
            << Case.Compressed << "/" << Case.Uncompressed;
}

}  // namespace
}  // namespace nuvaro
