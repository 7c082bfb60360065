#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "config/Errors.h"
#include "daemonlog/TrafficLog.h"
#include "support/TempDir.h"

namespace nuvaro {
namespace {

constexpr TDate Day{2008, 3, 14};
const std::string Example = "[14/03/08 21:15:07] ACCT: a:b:2048:1024:3000:1500\n";

class TrafficLogTest : public ::testing::Test {
protected:
    void Append(const std::string& Bytes) {
        std::ofstream(LogPath, std::ios::binary | std::ios::app) << Bytes;
    }
    std::array<int64_t, 4> Totals() const {
        return {Log.CompressedInTotal(), Log.CompressedOutTotal(), Log.UncompressedTotalA(),
                Log.UncompressedTotalB()};
    }

    test::TTempDir Dir;
    std::string LogPath = Dir.File("client.log");
    TTrafficLog Log;
};

TEST_F(TrafficLogTest, WorkedExampleGivesTheFourCaptions) {
    Append("");
    Log.Open(LogPath);
    ASSERT_TRUE(Log.LogOpen());
    ASSERT_TRUE(Log.Read(Day));
    auto Captions = Log.Captions('.');
    EXPECT_EQ(Captions.CompressedOut.Text(), "Compressed Out: 0");
    EXPECT_EQ(Captions.CompressedIn.Text(), "Compressed In: 0");
    EXPECT_EQ(Captions.Uncompressed.Text(), "Uncompressed: 0");
    EXPECT_FALSE(Captions.Economy);

    Append(Example);
    ASSERT_TRUE(Log.Read(Day));
    Captions = Log.Captions('.');
    EXPECT_EQ(Captions.CompressedOut.Text(), "Compressed Out: 1024");
    EXPECT_EQ(Captions.CompressedIn.Text(), "Compressed In: 2048");
    EXPECT_EQ(Captions.Uncompressed.Text(), "Uncompressed: 4500");
    ASSERT_TRUE(Captions.Economy);
    EXPECT_EQ(Captions.Economy->Text(), "Economy: 31.73%");
    EXPECT_EQ(Log.Captions(',').Economy.value().Text(), "Economy: 31,73%");
}

TEST_F(TrafficLogTest, WhatTheLogHeldAtOpeningIsNeverCounted) {
    Append(Example + Example + "[14/03/08 21:15:07] ACCT: a:b:1:1:1");
    Log.Open(LogPath);
    Log.Read(Day);
    EXPECT_EQ(Totals(), (std::array<int64_t, 4>{0, 0, 0, 0}));
    // The unfinished line of the old content is finished by this append: not an accounting
    // line of its own.
    Append(":1\n" + Example);
    Log.Read(Day);
    EXPECT_EQ(Totals(), (std::array<int64_t, 4>{2048, 1024, 3000, 1500}));
}

TEST_F(TrafficLogTest, LinesCountOnlyOnTheirOwnDay) {
    Append("");
    Log.Open(LogPath);
    Append("[13/03/08 23:59:59] ACCT: a:b:1:1:1:1\n" + Example +
           "[14/03/08 21:15:08] no marker here:a:b:5:5:5:5\n" +
           "[14/03/08 21:15:09] ACCT: a:b:10:20:x:40\n" +
           "[14/03/08 21:15:10] ACCT: a:b:1:2:3:4\r\n");
    Log.Read(Day);
    EXPECT_EQ(Totals(), (std::array<int64_t, 4>{2048 + 10 + 1, 1024 + 20 + 2, 3003, 1504}));
    // After midnight nothing is reset, and yesterday's lines add nothing.
    Append(Example);
    Log.Read({2008, 3, 15});
    EXPECT_EQ(Totals(), (std::array<int64_t, 4>{2059, 1046, 3003, 1504}));
}

TEST_F(TrafficLogTest, LineStillBeingWrittenCountsOnceWhenFinished) {
    Append("");
    Log.Open(LogPath);
    const std::string Line = Example;
    Append(Line.substr(0, 33));  // ends inside field 3
    Log.Read(Day);
    EXPECT_EQ(Totals(), (std::array<int64_t, 4>{0, 0, 0, 0}));
    Append(Line.substr(33, 6));
    Log.Read(Day);
    EXPECT_EQ(Totals(), (std::array<int64_t, 4>{0, 0, 0, 0}));
    Append(Line.substr(39));
    Log.Read(Day);
    EXPECT_EQ(Totals(), (std::array<int64_t, 4>{2048, 1024, 3000, 1500}));
}

TEST_F(TrafficLogTest, BadDateEndsThePassBehindTheLine) {
    Append("");
    Log.Open(LogPath);
    // A pass before, so that the next one goes on behind the bad line and does not take the log
    // for one cut in place.
    Append(Example);
    Log.Read(Day);
    Append(Example + "[99/99/99 00:00:00] ACCT: a:b:7:7:7:7\n" + Example);
    EXPECT_THROW(Log.Read(Day), EConvertError);
    EXPECT_EQ(Totals(), (std::array<int64_t, 4>{4096, 2048, 6000, 3000}));
    EXPECT_TRUE(Log.Read(Day));
    EXPECT_EQ(Totals(), (std::array<int64_t, 4>{6144, 3072, 9000, 4500}));
}

TEST_F(TrafficLogTest, TruncatedLogIsReadAgainFromItsStart) {
    Append(std::string(4096, 'x') + "\n");
    Log.Open(LogPath);
    Append(Example);
    Log.Read(Day);
    std::filesystem::resize_file(LogPath, 0);
    Append("[14/03/08 00:00:01] ACCT: a:b:1:2:3:4\n");
    Log.Read(Day);
    EXPECT_EQ(Totals(), (std::array<int64_t, 4>{2049, 1026, 3003, 1504}));
}

TEST_F(TrafficLogTest, ARotatedLogIsFollowedIntoTheNewFileFromItsStart) {
    const std::string Small = "[14/03/08 00:00:01] ACCT: a:b:1:2:3:4\n";
    for (const bool ByRename : {true, false}) {
        SCOPED_TRACE(ByRename ? "renamed" : "deleted");
        std::filesystem::remove(LogPath);
        Append(std::string(4096, 'x') + "\n");
        TTrafficLog Rotated;
        Rotated.Open(LogPath);
        Append(Example);
        if (ByRename) {
            std::filesystem::rename(LogPath, LogPath + ".1");
            // Written to the old file after the last pass, before the new one was started.
            std::ofstream(LogPath + ".1", std::ios::binary | std::ios::app) << Example;
        } else {
            std::filesystem::remove(LogPath);
        }
        // Until a new file has the name, the old one is all there is.
        ASSERT_TRUE(Rotated.Read(Day));
        const int64_t Old = ByRename ? 2 : 1;
        EXPECT_EQ(Rotated.CompressedInTotal(), 2048 * Old);

        Append(Small);
        ASSERT_TRUE(Rotated.Read(Day));
        Append(Small);
        ASSERT_TRUE(Rotated.Read(Day));
        EXPECT_EQ(Rotated.CompressedInTotal(), 2048 * Old + 2);
        EXPECT_EQ(Rotated.CompressedOutTotal(), 1024 * Old + 4);
        EXPECT_EQ(Rotated.UncompressedTotalA(), 3000 * Old + 6);
        EXPECT_EQ(Rotated.UncompressedTotalB(), 1500 * Old + 8);
    }
}

// Accounting lines of equal length that differ from line to line, as the daemon's do by their
// time; Fields says which totals they add to.
std::string NumberedLines(int Count, const std::string& Fields) {
    std::string Lines;
    for (int I = 0; I < Count; ++I)
        Lines += "[14/03/08 " + std::to_string(100000 + I) + "] ACCT: a:b:" + Fields + "\n";
    return Lines;
}
const std::string OldFields = "1:0:0:0";  // counted in Compressed In
const std::string NewFields = "0:1:0:0";  // counted in Compressed Out

// A log cut in place (copytruncate) and written again is read from its start, however far the
// new log has grown by the next pass; a log that only grew goes on where the last pass ended.
TEST_F(TrafficLogTest, ALogCutInPlaceIsReadFromItsStartHoweverFarItGrewBack) {
    struct TCase {
        const char* Name;
        int HeldAtOpening;  // old lines already there at opening, never counted
        int OldLines;       // old lines appended and read after opening
        int NewLines;       // lines written after the cut, or appended when there is none
        bool Cut;
    };
    const TCase Cases[] = {
        {"cut, refilled past the old position", 0, 1000, 2000, true},
        {"cut, refilled to the old position", 0, 1000, 1000, true},
        {"cut, refilled short of the old position", 0, 1000, 500, true},
        {"grown only", 0, 1000, 2000, false},
        {"cut behind what was there at opening, refilled past it", 1000, 0, 2000, true},
        {"grown only behind what was there at opening", 1000, 0, 2000, false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Dir.Write("client.log", NumberedLines(Case.HeldAtOpening, OldFields));
        TTrafficLog Cut;
        Cut.Open(LogPath);
        Append(NumberedLines(Case.OldLines, OldFields));
        ASSERT_TRUE(Cut.Read(Day));
        if (Case.Cut) std::filesystem::resize_file(LogPath, 0);
        Append(NumberedLines(Case.NewLines, NewFields));
        ASSERT_TRUE(Cut.Read(Day));
        EXPECT_EQ(Cut.CompressedInTotal(), Case.OldLines);
        EXPECT_EQ(Cut.CompressedOutTotal(), Case.NewLines);
        // The next pass reads only what came since.
        Append(NumberedLines(1, NewFields));
        ASSERT_TRUE(Cut.Read(Day));
        EXPECT_EQ(Cut.CompressedOutTotal(), Case.NewLines + 1);
    }
}

// A pass paused between its steps notices a cut at its next step and reads the new log from its
// start; what the old log had given before the cut stays counted.
TEST_F(TrafficLogTest, ACutInTheMiddleOfASteppedPassIsNoticedAtTheNextStep) {
    Append("");
    Log.Open(LogPath);
    constexpr int OldLines = 20000;
    Append(NumberedLines(OldLines, OldFields));
    ASSERT_FALSE(Log.ReadStep(Day, 1));
    std::filesystem::resize_file(LogPath, 0);
    constexpr int NewLines = 2 * OldLines;
    Append(NumberedLines(NewLines, NewFields));
    while (!Log.ReadStep(Day, 1)) {
    }
    EXPECT_GT(Log.CompressedInTotal(), 0);
    EXPECT_LT(Log.CompressedInTotal(), OldLines);
    EXPECT_EQ(Log.CompressedOutTotal(), NewLines);
}

// A log cut in place and written again while a pass reads it, between two of its blocks: what
// was read after the cut does not count, and the new log is read from its start, each of its
// lines once.
TEST_F(TrafficLogTest, ALogCutWhileAPassReadsItCountsEachNewLineOnce) {
    struct TCase {
        const char* Name;
        int CutAfterBlock;  // the log is cut and written again right after this block was read
        int NewLines;
        size_t StepBytes;
    };
    const TCase Cases[] = {
        {"after the first block, refilled past the old position", 1, 40000, SIZE_MAX},
        {"after the third block, in steps of four blocks", 3, 40000, 4 * 64 * 1024},
        {"after the fifth block, in steps of two blocks", 5, 40000, 2 * 64 * 1024},
        {"after the third block, refilled short of where it was read", 3, 1000, SIZE_MAX},
    };
    constexpr int OldLines = 20000;  // some ten blocks
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Dir.Write("client.log", "");
        TTrafficLog Cut;
        Cut.Open(LogPath);
        Append(NumberedLines(OldLines, OldFields));
        int Blocks = 0;
        Cut.OnBlockRead([&] {
            if (++Blocks != Case.CutAfterBlock) return;
            std::filesystem::resize_file(LogPath, 0);
            Append(NumberedLines(Case.NewLines, NewFields));
        });
        while (!Cut.ReadStep(Day, Case.StepBytes)) {
        }
        ASSERT_TRUE(Cut.Read(Day));
        EXPECT_LT(Cut.CompressedInTotal(), OldLines);
        EXPECT_EQ(Cut.CompressedOutTotal(), Case.NewLines);
        Append(NumberedLines(1, NewFields));
        ASSERT_TRUE(Cut.Read(Day));
        EXPECT_EQ(Cut.CompressedOutTotal(), Case.NewLines + 1);
    }
}

// A pass in steps reads a little at a time and ends where the log reached when it began; what
// came meanwhile is the next pass's.
TEST_F(TrafficLogTest, ASteppedPassEndsWhereTheLogReachedWhenItBegan) {
    Append("");
    Log.Open(LogPath);
    std::string Lines;
    int64_t Count = 0;
    for (; Lines.size() < 300000; ++Count) Lines += Example;
    Append(Lines);
    int Steps = 1;
    for (; !Log.ReadStep(Day, 1); ++Steps)
        if (Steps == 1) Append(Example);
    EXPECT_GE(Steps, 3);
    EXPECT_EQ(Log.CompressedInTotal(), 2048 * Count);
    EXPECT_TRUE(Log.ReadStep(Day, 1));
    EXPECT_EQ(Log.CompressedInTotal(), 2048 * (Count + 1));
}

TEST_F(TrafficLogTest, EconomyCanBeNegative) {
    Append("");
    Log.Open(LogPath);
    Append("[14/03/08 1] ACCT: a:b:3000:0:500:500\n");
    Log.Read(Day);
    EXPECT_EQ(Log.Captions('.').Economy.value().Text(), "Economy: -200.00%");
}

TEST_F(TrafficLogTest, TotalsAreSixtyFourBit) {
    Append("");
    Log.Open(LogPath);
    std::string Lines;
    for (int I = 0; I < 3; ++I) Lines += "[14/03/08 1] ACCT: a:b:2147483647:1:2147483647:1\n";
    Append(Lines);
    Log.Read(Day);
    EXPECT_EQ(Log.CompressedInTotal(), 3 * int64_t{2147483647});
    EXPECT_EQ(Log.Captions('.').Uncompressed.Text(), "Uncompressed: 6442450944");
}

TEST_F(TrafficLogTest, LinesLongerThanBlocksAndOverlongLines) {
    Append("");
    Log.Open(LogPath);
    // A line across many read blocks still counts.
    Append("[14/03/08 1] ACCT: a:" + std::string(300000, 'b') + ":5:6:7:8\n");
    Log.Read(Day);
    EXPECT_EQ(Totals(), (std::array<int64_t, 4>{5, 6, 7, 8}));
    // A line beyond a megabyte is no accounting line; the lines behind it count.
    Append("[14/03/08 1] ACCT: a:" + std::string(1100000, 'b') + ":5:6:7:8\n" + Example);
    Log.Read(Day);
    EXPECT_EQ(Totals(), (std::array<int64_t, 4>{2053, 1030, 3007, 1508}));
}

TEST_F(TrafficLogTest, FollowerAgreesWithTheLineParser) {
    // Each line comes behind a line of the same day, so that the follower's shortcut for the
    // daemon's own lines sees it; the totals must be what the line parser gives.
    const std::string Lines[] = {
        "[14/03/08 1] ACCT: a:b:12345678:87654321:99999999:1",
        "[14/03/08 1] ACCT: a:b:123456789:1:1:1",
        "[14/03/08 1] ACCT: a:b:1234567890:1:1:1",
        "[14/03/08 1] ACCT: a:b:0:00000000:1:2:extra",
        "[14/03/08 1] ACCT: a:b: 5:-6:+7:8",
        "[14/03/08 1] ACCT: a:b:1:2:3:",
        "[14/03/08 1] ACCT: a:b:1:2:3",
        "[14/03/08 1] ACCT: a:b:1:2:3:4x",
        "[14/03/08 1] ACCT:a:b:1:2:3:4",
        "[14/03/08 1] ACCT: a:b:c:1:2:3:4",
        "[14/03/08 1]  ACCT: a:b:1:2:3:4",
        "[14/03/08 1]] ACCT: a:b:1:2:3:4",
        "[14/03/08] ACCT: a:b:1:2:3:4",
        "x14/03/08 1] ACCT: a:b:1:2:3:4",
        "[14/03/08 1] xACCT: a:b:1:2:3:4",
        "[14/03/081] ACCT: a:b:1:2:3:4",
        "[14/03/08 x:y] ACCT: a:b:1:2:3:4",
        "[13/03/08 1] ACCT: a:b:1:2:3:4",
        "[14/03/08 1] ACCT: a:b:1:2:3:4",
    };
    for (const auto& Line : Lines) {
        const std::string Primer = "[14/03/08 0] ACCT: a:b:0:0:0:0\n";
        TTrafficLog Fresh;
        Dir.Write("client.log", "");
        Fresh.Open(LogPath);
        Append(Primer + Line + "\n" + Primer + Line + "\n");
        ASSERT_TRUE(Fresh.Read(Day)) << Line;
        const TAcctLine Parsed = ParseAcctLine(Line, Day);
        std::array<int64_t, 4> Expected{};
        for (int I = 0; I < Parsed.FieldCount; ++I)
            Expected[static_cast<size_t>(I)] = 2 * int64_t{Parsed.Fields[static_cast<size_t>(I)]};
        EXPECT_EQ((std::array<int64_t, 4>{Fresh.CompressedInTotal(), Fresh.CompressedOutTotal(),
                                          Fresh.UncompressedTotalA(), Fresh.UncompressedTotalB()}),
                  Expected)
            << Line;
    }
}

TEST_F(TrafficLogTest, NoLogMeansStatisticsOff) {
    Log.Open(LogPath);
    EXPECT_FALSE(Log.LogOpen());
    Append(Example);
    EXPECT_FALSE(Log.Read(Day));
    EXPECT_EQ(Totals(), (std::array<int64_t, 4>{0, 0, 0, 0}));
}

TEST_F(TrafficLogTest, OpeningAgainStartsFromZero) {
    Append("");
    Log.Open(LogPath);
    Append(Example);
    Log.Read(Day);
    Log.Open(LogPath);
    EXPECT_EQ(Totals(), (std::array<int64_t, 4>{0, 0, 0, 0}));
    Log.Read(Day);
    EXPECT_EQ(Totals(), (std::array<int64_t, 4>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace nuvaro
