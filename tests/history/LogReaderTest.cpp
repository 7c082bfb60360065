#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "daemonlog/TrafficLog.h"
#include "history/HistoryStore.h"
#include "history/LogReader.h"
#include "tests/history/LogFixture.h"

namespace nuvaro {
namespace {

namespace fs = std::filesystem;
using test::AcctLine;

constexpr TDate D1{2026, 3, 14};
constexpr TDate D2{2026, 3, 15};
const std::string A = AcctLine(D1, "23:59:59", 1, 2, 3, 4);
const std::string B = AcctLine(D2, "00:00:00", 10, 20, 30, 40);
const std::string C = AcctLine(D2, "09:30:00", 100, 200, 300, 400);
// Longer than the head that tells logs apart.
const std::string Head = A + A + A + A + A + A + A + A;
const std::string Big = AcctLine(D2, "10:00:00", 2147483647, 2147483647, 2147483647, 2147483647);

// What happens to the log, to the reader and to the shell between passes.
enum class EOp {
    Append,        // the daemon appends Text
    Pass,          // a reading pass
    Restart,       // the shell saves its history, ends, starts again and loads it
    Rotate,        // client.log is renamed to client.log.1 and a new one begun with Text
    AppendOld,     // the daemon, not yet told, appends Text to the renamed log
    CopyTruncate,  // client.log is copied aside and cut to nothing in place
    Replace,       // another file with Text takes client.log's name
    CopyInPlace,   // a copy of client.log takes its name (a backup put back)
    CutBackTo,     // client.log is cut back to Text's length
    Delete,        // client.log is deleted
};

struct TOp {
    EOp Op;
    std::string Text;
};

struct TCase {
    const char* Name;
    std::vector<TOp> Ops;
    std::vector<THistoryDay> Days;
};

void PrintTo(const TCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

std::vector<TOp> TenRestarts() {
    std::vector<TOp> Ops{{EOp::Append, A + B}, {EOp::Pass, {}}};
    for (int I = 0; I < 10; ++I) {
        Ops.push_back({EOp::Restart, {}});
        Ops.push_back({EOp::Pass, {}});
    }
    Ops.push_back({EOp::Append, C});
    Ops.push_back({EOp::Restart, {}});
    Ops.push_back({EOp::Pass, {}});
    return Ops;
}

class LogReaderTest : public ::testing::TestWithParam<TCase> {
protected:
    // False when the system cannot do the step: Windows renames no file over one that is open.
    bool Run(const TOp& Step) {
        switch (Step.Op) {
            case EOp::Append:
                test::AppendTo(Log, Step.Text);
                break;
            case EOp::Pass:
                Reader->ReadAll(History, D2);
                break;
            case EOp::Restart:
                SaveHistory(Dir.File("history.txt"), History);
                History = ReadHistory(Dir.File("history.txt"));
                Reader = std::make_unique<THistoryLogReader>(Log);
                break;
            case EOp::Rotate:
                fs::rename(Log, Log + ".1");
                test::AppendTo(Log, Step.Text);
                break;
            case EOp::AppendOld:
                test::AppendTo(Log + ".1", Step.Text);
                break;
            case EOp::CopyTruncate:
                fs::copy_file(Log, Log + ".1");
                fs::resize_file(Log, 0);
                break;
            case EOp::Replace:
                test::AppendTo(Log + ".new", Step.Text);
                return RenameOverLog(Log + ".new");
            case EOp::CopyInPlace:
                fs::copy_file(Log, Log + ".new");
                return RenameOverLog(Log + ".new");
            case EOp::CutBackTo:
                fs::resize_file(Log, Step.Text.size());
                break;
            case EOp::Delete:
                fs::remove(Log);
                break;
        }
        return true;
    }

    bool RenameOverLog(const std::string& From) {
        std::error_code Error;
        fs::rename(From, Log, Error);
        if (Error == std::errc::permission_denied) return false;
        if (Error) throw fs::filesystem_error("cannot rename", From, Log, Error);
        return true;
    }

    test::TTempDir Dir;
    std::string Log = Dir.File("client.log");
    THistory History;
    std::unique_ptr<THistoryLogReader> Reader = std::make_unique<THistoryLogReader>(Log);
};

TEST_P(LogReaderTest, CountsEveryLineOnce) {
    for (const TOp& Step : GetParam().Ops)
        if (!Run(Step)) GTEST_SKIP() << "this system renames no file over one that is open";
    EXPECT_EQ(History.Days(), GetParam().Days);
}

const std::vector<THistoryDay> AB{{D1, 1, 2, 7, 1}, {D2, 10, 20, 70, 1}};
const std::vector<THistoryDay> ABC{{D1, 1, 2, 7, 1}, {D2, 110, 220, 770, 2}};
const std::vector<THistoryDay> ABCC{{D1, 1, 2, 7, 1}, {D2, 210, 420, 1470, 3}};

INSTANTIATE_TEST_SUITE_P(
    Logs, LogReaderTest,
    ::testing::Values(
        TCase{"AcrossMidnight", {{EOp::Append, A + B}, {EOp::Pass, {}}}, AB},
        TCase{"LinesWrittenBeforeTheStartAndAfter",
              {{EOp::Append, A}, {EOp::Pass, {}}, {EOp::Append, B + C}, {EOp::Pass, {}}},
              ABC},
        TCase{"TenRestarts", TenRestarts(), ABC},
        TCase{"NothingTwiceWhenPassedAgain",
              {{EOp::Append, A + B}, {EOp::Pass, {}}, {EOp::Pass, {}}, {EOp::Pass, {}}},
              AB},
        TCase{"RotatedMidDayWhileRunning",
              {{EOp::Append, A},
               {EOp::Pass, {}},
               {EOp::Append, B},
               {EOp::Rotate, C},
               {EOp::AppendOld, C},
               {EOp::Pass, {}}},
              ABCC},
        TCase{"RotatedWhileTheShellWasAway",
              {{EOp::Append, A + B},
               {EOp::Pass, {}},
               {EOp::Restart, {}},
               {EOp::Rotate, C},
               {EOp::Pass, {}},
               {EOp::Append, C},
               {EOp::Pass, {}}},
              ABCC},
        TCase{"CopyTruncatedAndRefilledPastTheOffset",
              {{EOp::Append, A + B},
               {EOp::Pass, {}},
               {EOp::CopyTruncate, {}},
               {EOp::Append, C + C + C},
               {EOp::Pass, {}}},
              {{D1, 1, 2, 7, 1}, {D2, 310, 620, 2170, 4}}},
        TCase{"CopyTruncatedWhileTheShellWasAway",
              {{EOp::Append, A + B},
               {EOp::Pass, {}},
               {EOp::Restart, {}},
               {EOp::CopyTruncate, {}},
               {EOp::Append, C},
               {EOp::Restart, {}},
               {EOp::Pass, {}}},
              ABC},
        TCase{"ReplacedByAnotherShorterFile",
              {{EOp::Append, A + B}, {EOp::Pass, {}}, {EOp::Replace, C}, {EOp::Pass, {}}},
              ABC},
        TCase{"ACopyOfTheSameLogCountsNothingTwice",
              {{EOp::Append, A + B},
               {EOp::Pass, {}},
               {EOp::CopyInPlace, {}},
               {EOp::Append, C},
               {EOp::Pass, {}},
               {EOp::Restart, {}},
               {EOp::CopyInPlace, {}},
               {EOp::Pass, {}}},
              ABC},
        TCase{"CutAtItsEndBehindItsHead",
              {{EOp::Append, Head},
               {EOp::Append, B},
               {EOp::Pass, {}},
               {EOp::CutBackTo, Head},
               {EOp::Pass, {}},
               {EOp::Append, C},
               {EOp::Pass, {}}},
              {{D1, 8, 16, 56, 8}, {D2, 110, 220, 770, 2}}},
        TCase{"DeletedLogKeepsItsDays",
              {{EOp::Append, A + B},
               {EOp::Pass, {}},
               {EOp::Restart, {}},
               {EOp::Delete, {}},
               {EOp::Pass, {}},
               {EOp::Restart, {}},
               {EOp::Pass, {}},
               {EOp::Append, C},
               {EOp::Pass, {}}},
              ABC},
        TCase{"JunkAndUnreadableDatesAreSkipped",
              {{EOp::Append, "daemon started\n[31/02/26 10:00:00] ACCT: c:s:5:5:5:5\n" + A +
                                 "[15/03/26 10:00:00] ACCT: c:s:x:5:5:5\n" +
                                 std::string(3 << 20, 'x') + "\n" + B},
               {EOp::Pass, {}}},
              {{D1, 1, 2, 7, 1}, {D2, 10, 20, 70, 2}}},
        // Its end, a block further on, looks like a line of its own but is none.
        TCase{"AnOverlongLineIsNoAccountingLine",
              {{EOp::Append, std::string(2 << 20, 'x') + C},
               {EOp::Pass, {}},
               {EOp::Append, B},
               {EOp::Pass, {}}},
              {{D2, 10, 20, 70, 1}}},
        TCase{"AnUnfinishedLineWaitsForItsLineFeed",
              {{EOp::Append, A + C.substr(0, 20)},
               {EOp::Pass, {}},
               {EOp::Restart, {}},
               {EOp::Pass, {}},
               {EOp::Append, C.substr(20)},
               {EOp::Pass, {}}},
              {{D1, 1, 2, 7, 1}, {D2, 100, 200, 700, 1}}},
        TCase{"SumsPast4GiBADay",
              {{EOp::Append, Big + Big + Big}, {EOp::Pass, {}}},
              {{D2, 6442450941, 6442450941, 12884901882, 3}}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

std::string Repeated(const std::string& Line, int Count) {
    std::string Bytes;
    Bytes.reserve(Line.size() * static_cast<size_t>(Count));
    for (int I = 0; I < Count; ++I) Bytes += Line;
    return Bytes;
}

THistoryDay Total(const TDayMap& Days) {
    THistoryDay All;
    for (const auto& Each : Days) AddSums(All, Each.second);
    return All;
}

// A log cut in place (logrotate's copytruncate) and written again while a pass reads it: right
// after a block was read, before it counted, or between two steps of the pass. The old log's
// lines counted so far stay, settled; the new log counts from its start, each line once.
TEST(LogReaderCutTest, ALogCutWhileAPassReadsItCountsEachNewLineOnce) {
    enum class EWhen { AfterBlockRead, BetweenSteps };
    struct TCutCase {
        const char* Name;
        EWhen When;
        int CutAfter;  // blocks read, or steps done
        int NewLines;
        size_t StepBytes;
        bool OldCounted;  // a block of the old log counted before the cut
    };
    const TCutCase Cases[] = {
        {"after the first block was read, refilled past the offset", EWhen::AfterBlockRead, 1,
         120000, SIZE_MAX, false},
        {"after the third block was read, refilled past the offset", EWhen::AfterBlockRead, 3,
         120000, SIZE_MAX, true},
        {"after the second block was read, in steps of a block", EWhen::AfterBlockRead, 2, 120000,
         1, true},
        {"between the first step and the second", EWhen::BetweenSteps, 1, 120000, 1, true},
        {"between the second step and the third, refilled short of the offset", EWhen::BetweenSteps,
         2, 1000, 1, true},
        {"after the second block was read, refilled short of the head", EWhen::AfterBlockRead, 2, 3,
         SIZE_MAX, true},
    };
    constexpr int OldLines = 100000;  // some four blocks
    const std::string OldLine = AcctLine(D2, "08:00:00", 1, 0, 0, 0);
    const std::string NewLine = AcctLine(D2, "09:00:00", 0, 1, 0, 0);
    for (const TCutCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        test::TTempDir Dir;
        const std::string Log = Dir.File("client.log");
        test::AppendTo(Log, Repeated(OldLine, OldLines));
        const auto Cut = [&] {
            fs::resize_file(Log, 0);
            test::AppendTo(Log, Repeated(NewLine, Case.NewLines));
        };
        THistory History;
        THistoryLogReader Reader(Log);
        int Blocks = 0;
        Reader.OnBlockRead([&] {
            if (Case.When == EWhen::AfterBlockRead && ++Blocks == Case.CutAfter) Cut();
        });
        for (int Steps = 1; !Reader.Step(History, D2, Case.StepBytes); ++Steps)
            if (Case.When == EWhen::BetweenSteps && Steps == Case.CutAfter) Cut();
        // The next pass finds nothing new.
        Reader.ReadAll(History, D2);

        const THistoryDay Old = Total(History.Settled);
        EXPECT_EQ(Old.CompressedOut, 0u);
        EXPECT_EQ(Old.CompressedIn, Old.Lines);
        EXPECT_LT(Old.Lines, static_cast<uint64_t>(OldLines));
        EXPECT_EQ(Old.Lines > 0, Case.OldCounted);
        const uint64_t NewLines = static_cast<uint64_t>(Case.NewLines);
        EXPECT_EQ(Total(History.Log.Days), (THistoryDay{{}, 0, NewLines, 0, NewLines}));
        test::AppendTo(Log, NewLine);
        Reader.ReadAll(History, D2);
        EXPECT_EQ(Total(History.Log.Days).CompressedOut, NewLines + 1);
    }
}

// The reader takes lines of the daemon's own shape straight from its index; every other line is
// read the general way. Over a log of several megabytes, with each kind of line next to lines of
// that shape, across stretches and blocks, the days are those of reading every line the general
// way.
TEST(LogReaderQuickPathTest, MeansWhatReadingEachLineMeans) {
    const TDate Today{2026, 3, 20};
    const std::vector<std::string> Odd = {
        "[15/03/26 10:00:00] ACCT: c:s:123456789:2:3:4\n",  // nine digits
        "[15/03/26 10:00:01] ACCT: c:s:-5:2:3:4\n",         // a negative field
        "[15/03/26 10:00:02] ACCT: c:s: 7:+8:3:4\n",        // a space, a sign
        "[15/03/26 10:00:03] ACCT: c:s:1:2:3:4:5:6\n",      // more fields
        "[15/03/26 10:00:04] ACCT: c:s:1:2:3\n",            // fewer fields
        "[15/03/26 10:00:05] ACCT: c:s:1:x:3:4\n",          // a bad field ends them
        "[15/03/26 10:00:06] x ACCT: c:s:1:2:3:4\n",        // not right behind ']'
        "(15/03/26 10:00:07] ACCT: c:s:1:2:3:4\n",          // another first byte
        "[15/03/2026 10:00:08] ACCT: c:s:1:2:3:4\n",        // another date text, same day
        "[31/02/26 10:00:09] ACCT: c:s:1:2:3:4\n",          // a date that does not read
        "[31/02/26 10:00:10] ACCT: c:s:1:2:3:4\n",          // and the next of that text
        "[15/03/26 10:00:11] ACCT: c:s:1:2:3:4\r\n",        // a CR in the block
        "[15/03/26\n",                                      // a head cut short
        std::string(100 * 1024, 'y') + "\n",                // longer than a stretch
    };
    // Behind "ACCT:", after lines of their day: the shapes the quick path reads or leaves.
    const std::vector<std::string> Tails = {
        "c:s:1:2:3:",                            // the last field empty
        "c:s:1:2:3:4:",                          // a colon at the end
        "c:s:12345678:00000009:99999999:1",      // eight digits
        "::1:443:5:6:7:8",                       // colons in the address
        "127.0.0.1:1024:100:50:300:80",          // digits in both fields before
        std::string(50, 'h') + ":8080:1:2:3:4",  // 64 bytes behind "ACCT:"
        std::string(51, 'h') + ":8080:1:2:3:4",  // 65
    };
    std::string Bytes;
    for (int Day = 10; Bytes.size() < (5u << 20); Day = Day % 19 + 1) {
        const TDate Date{2026, 3, Day};
        for (int I = 0; I < 3000; ++I) Bytes += AcctLine(Date, "12:00:00", I, I % 7, I * 3, 11);
        for (const std::string& Tail : Tails)
            Bytes += AcctLine(Date, "12:00:01", 0, 0, 0, 0).substr(0, 26) + Tail + "\n";
        Bytes += Odd[static_cast<size_t>(Day) % Odd.size()];
    }
    for (const std::string& Line : Odd)
        Bytes += Line + AcctLine({2026, 3, 15}, "23:00:00", 1, 2, 3, 4);

    test::TTempDir Dir;
    test::AppendTo(Dir.File("client.log"), Bytes);
    THistory Read;
    THistoryLogReader(Dir.File("client.log")).ReadAll(Read, Today);

    THistory Expected;
    for (size_t Start = 0; Start < Bytes.size();) {
        const size_t Lf = Bytes.find('\n', Start);
        if (const auto Line =
                ParseDatedAcctLine(std::string_view(Bytes).substr(Start, Lf - Start), Today))
            Expected.Add(Line->Date, Line->Fields, Line->FieldCount);
        Start = Lf + 1;
    }
    ASSERT_GT(Expected.Days().size(), 10u);
    EXPECT_EQ(Read.Days(), Expected.Days());
}

}  // namespace
}  // namespace nuvaro
