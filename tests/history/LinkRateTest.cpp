#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "history/LinkRate.h"
#include "support/TempDir.h"
#include "tests/history/LogFixture.h"

namespace nuvaro {

void PrintTo(const TLinkTraffic& Traffic, std::ostream* Out) {
    *Out << "{compressed " << Traffic.Compressed << ", uncompressed " << Traffic.Uncompressed
         << "}";
}

namespace {

constexpr TDate Day{2008, 3, 14};
constexpr int kNowOfDay = 21 * 3600 + 15 * 60 + 30;  // 21:15:30
const TLocalNow Now{Day, LocalSecond(Day, kNowOfDay)};

// A line of Day at Time with 1000 compressed bytes in, 500 out and 6000 uncompressed.
std::string Line(const char* Time) {
    return test::AcctLine(Day, Time, 1000, 500, 4000, 2000);
}

std::string Lines(const char* Time, int Count) {
    std::string Text;
    for (int I = 0; I < Count; ++I) Text += Line(Time);
    return Text;
}

// What happens to the log between the first pass and the second.
enum class EChange {
    Append,      // After is appended
    CutInPlace,  // the file is cut to nothing and After written into it (copytruncate)
    Replace,     // the log is renamed aside and After becomes a new log under its name
};

struct TRateCase {
    const char* Name;
    std::optional<std::string> Before;  // the log at the first pass; none: no log yet
    EChange Change;
    std::string After;
    TLinkTraffic Expected;  // the minute that ends at 21:15:30, after the second pass
};

TLinkTraffic Times(int Count) {
    return {static_cast<uint64_t>(1500 * Count), static_cast<uint64_t>(6000 * Count)};
}

// Each line counts once, by the second it is stamped with, within the minute that ends at the
// reading: 21:14:31 to 21:15:30.
TEST(LinkRate, TheLinesOfTheLastMinuteByTheirStamps) {
    const TRateCase Cases[] = {
        {"no lines", "", EChange::Append, "", {}},
        {"no accounting line", "", EChange::Append, "[14/03/08 21:15:20] connected\n", {}},
        {"a burst in one second", "", EChange::Append, Lines("21:15:29", 40), Times(40)},
        {"the minute's first second and its last", "", EChange::Append,
         Line("21:14:31") + Line("21:15:30"), Times(2)},
        {"older than a minute",
         "",
         EChange::Append,
         Line("21:14:30") + Line("21:10:00") + Line("00:00:01"),
         {}},
        {"yesterday's lines",
         "",
         EChange::Append,
         test::AcctLine({2008, 3, 13}, "21:15:29", 1, 1, 1, 1),
         {}},
        // The clock was set back: what was stamped later is older than it says.
        {"stamped after the reading", "", EChange::Append, Line("21:15:31") + Line("22:00:00"), {}},
        // Read within the pass that follows its writing: counted at that pass.
        {"a line without a time", "", EChange::Append, "[14/03/08] ACCT: c:s:1000:500:4000:2000\n",
         Times(1)},
        {"a date that does not read",
         "",
         EChange::Append,
         "[31/02/08 21:15:29] ACCT: c:s:1000:500:4000:2000\n",
         {}},
        // A CR anywhere is dropped, also one within the time.
        {"CR bytes", "", EChange::Append,
         "[14/03/08 21:15:29] ACCT: c:s:1000:500:4000:2000\r\n"
         "[14/03/08 21:10:\r00] ACCT: c:s:1000:500:4000:2000\n",
         Times(1)},
        {"a field that does not read ends the line's fields",
         "",
         EChange::Append,
         "[14/03/08 21:15:29] ACCT: c:s:1000:500:x:2000\n",
         {1500, 0}},
        // Followed from its end: what the log held before is never read.
        {"what the log held at the first pass", Lines("21:15:10", 3), EChange::Append,
         Line("21:15:29"), Times(1)},
        // A log that appears later is new: read from its start.
        {"a log that appears later", std::nullopt, EChange::Append, Lines("21:15:00", 2), Times(2)},
        {"a log cut in place and written again", Lines("21:15:10", 3), EChange::CutInPlace,
         Lines("21:15:25", 2), Times(2)},
        // The old log's rest is read, then the new one from its start.
        {"a rotated log", Lines("21:15:10", 3), EChange::Replace, Line("21:15:25"), Times(1)},
        // An old log put in the place of the followed one counts nothing: its lines are stamped
        // long ago, however many it holds.
        {"a log replaced by an old one",
         Line("21:15:10"),
         EChange::Replace,
         Lines("20:00:00", 500) + Lines("21:14:00", 5),
         {}},
    };
    for (const TRateCase& Case : Cases) {
        test::TTempDir Dir;
        const std::string LogPath = Dir.File("client.log");
        if (Case.Before) test::AppendTo(LogPath, *Case.Before);
        TLinkRateReader Reader(LogPath);
        while (!Reader.Step(Now, 64)) {
        }
        EXPECT_EQ(Reader.LastMinute(Now.Second), TLinkTraffic{}) << Case.Name;
        switch (Case.Change) {
            case EChange::Append:
                break;
            case EChange::CutInPlace:
                std::filesystem::resize_file(LogPath, 0);
                break;
            case EChange::Replace:
                std::filesystem::rename(LogPath, LogPath + ".1");
                test::AppendTo(LogPath + ".1", Line("21:15:20"));
                break;
        }
        test::AppendTo(LogPath, Case.After);
        while (!Reader.Step(Now, 64)) {
        }
        TLinkTraffic Expected = Case.Expected;
        // The renamed log's last line, written before the rotation, counts too.
        if (Case.Change == EChange::Replace) {
            Expected.Compressed += 1500;
            Expected.Uncompressed += 6000;
        }
        EXPECT_EQ(Reader.LastMinute(Now.Second), Expected) << Case.Name;
    }
}

// As the minute moves on, the lines it no longer holds drop out; a pass that finds nothing new
// still counts what the minute holds.
TEST(LinkRate, TheMinuteMovesOnWithTheClock) {
    test::TTempDir Dir;
    const std::string LogPath = Dir.File("client.log");
    test::AppendTo(LogPath, "");
    TLinkRateReader Reader(LogPath);
    ASSERT_TRUE(Reader.Step(Now, SIZE_MAX));
    test::AppendTo(LogPath, Line("21:15:00") + Lines("21:15:30", 2));
    ASSERT_TRUE(Reader.Step(Now, SIZE_MAX));
    EXPECT_EQ(Reader.LastMinute(Now.Second), Times(3));

    const TLocalNow Later{Day, Now.Second + 30};
    ASSERT_TRUE(Reader.Step(Later, SIZE_MAX));
    EXPECT_EQ(Reader.LastMinute(Later.Second), Times(2));
    EXPECT_EQ(Reader.LastMinute(Now.Second + 59), Times(2));
    EXPECT_EQ(Reader.LastMinute(Now.Second + 60), TLinkTraffic{});
}

// A minute of lines that passes 2^64 bytes stays at the largest value.
TEST(LinkRate, SumsStopAtTheLargestValue) {
    TRateWindow Window;
    Window.Add(Now.Second, {UINT64_MAX - 1, 5}, Now.Second);
    Window.Add(Now.Second - 1, {7, UINT64_MAX}, Now.Second);
    EXPECT_EQ(Window.LastMinute(Now.Second), (TLinkTraffic{UINT64_MAX, UINT64_MAX}));
}

// A day is 86,400 seconds from one midnight to the next, across a month's and a year's end.
TEST(LinkRate, LocalSecondsCountOnAcrossDays) {
    EXPECT_EQ(LocalSecond({1970, 1, 1}, 0), 0);
    EXPECT_EQ(LocalSecond({2008, 3, 1}, 0) - LocalSecond({2008, 2, 29}, 86399), 1);
    EXPECT_EQ(LocalSecond({2009, 1, 1}, 5) - LocalSecond({2008, 12, 31}, 5), 86400);
}

// Bytes a second over the minute, one decimal in units of 1024: "12.4" KB is 761,856 bytes a
// minute.
TEST(LinkRate, FormattedAsBytesASecond) {
    const struct {
        uint64_t BytesInMinute;
        const char* Number;
        size_t Unit;
    } Cases[] = {
        {0, "0.0", 0},
        {761856, "12.4", 0},
        {60 * 31 * 1024, "31.0", 0},
        {60 * 1023 * 1024 + 60 * 1000, "1.0", 1},  // 1023.98 KB reads as the next unit
        {60ull * 3 * 1024 * 1024 / 2, "1.5", 1},
        {60ull * 5 * 1024 * 1024 * 1024, "5.0", 2},
        {UINT64_MAX, "286331153.1", 2},  // no overflow on the way
    };
    for (const auto& Case : Cases) {
        const TVolume Rate = FormatRate(Case.BytesInMinute, '.');
        EXPECT_EQ(Rate.Number, Case.Number) << Case.BytesInMinute;
        EXPECT_EQ(Rate.Unit, Case.Unit) << Case.BytesInMinute;
    }
    EXPECT_EQ(FormatRate(761856, ',').Number, "12,4");
}

}  // namespace
}  // namespace nuvaro
