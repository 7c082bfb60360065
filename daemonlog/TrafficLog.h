#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "builtin/Caption.h"
#include "daemonlog/ByteIndex.h"
#include "daemonlog/LogFollower.h"

namespace nuvaro {

// A calendar day.
struct TDate {
    int Year = 0;
    int Month = 0;  // 1..12
    int Day = 0;    // 1..31
    bool operator==(const TDate&) const = default;
};

// Today's date in local time.
TDate LocalToday();

// Reads "d/m/y" (day first, one to four digits each, a year of one or two digits in Today's
// century); nullopt when the text is no valid date.
std::optional<TDate> ParseLogDate(std::string_view Text, const TDate& Today);

// The time of day of a line's head ("[14/03/08 21:15:07": the text after its first space, "h:m:s"
// of one or two digits each) in seconds since midnight; nullopt when it holds no valid time.
std::optional<int> ParseLogTime(std::string_view Head);

// Line without its carriage returns, which a log written on Windows or cut mid-line may hold.
std::string WithoutCr(std::string_view Line);

// What one line of the log means for the totals.
struct TAcctLine {
    enum class EKind { NotAccounting, OtherDay, Today };
    EKind Kind = EKind::NotAccounting;
    // Fields 3, 4, 5 and 6 in that order; only the first FieldCount of them converted (a bad
    // field ends the line's additions).
    std::array<int32_t, 4> Fields{};
    int FieldCount = 0;
};

// Interprets one line (without its LF; CR bytes anywhere are ignored). Raises EConvertError
// "'<date text>' is not a valid date" for an accounting line whose date cannot be read.
TAcctLine ParseAcctLine(std::string_view Line, const TDate& Today);

// One accounting line with the day it names, for the traffic history; the fields as in TAcctLine.
struct TDatedAcctLine {
    TDate Date;
    std::array<int32_t, 4> Fields{};
    int FieldCount = 0;
};

// The date text of the last line read and what it gave: a log's lines of one day share it, and
// a reader that keeps this reads it once.
struct TLogDateCache {
    std::string Text;
    TDate Today;
    std::optional<TDate> Date;
};

// Interprets one line as ParseAcctLine does but names its day instead of comparing it with
// Today, which only gives the century of a two-digit year: nullopt for a line that is no
// accounting line or whose date cannot be read. Cache, when given, spares reading a date text
// that the line before had too.
std::optional<TDatedAcctLine> ParseDatedAcctLine(std::string_view Line, const TDate& Today,
                                                 TLogDateCache* Cache = nullptr);

// The four Statistics captions; Economy is absent when the uncompressed sum is 0 (the item keeps
// its caption then).
struct TTrafficCaptions {
    TCaption CompressedOut;
    TCaption CompressedIn;
    TCaption Uncompressed;
    std::optional<TCaption> Economy;
};

// Follows the daemon's log: only what is appended after Open is read, in blocks, and today's
// accounting lines are added to 64-bit totals that live for the whole run.
class TTrafficLog : private ILogLines {
public:
    TTrafficLog() = default;
    TTrafficLog(const TTrafficLog&) = delete;
    TTrafficLog& operator=(const TTrafficLog&) = delete;

    // LogOpen becomes false; when no entry of that name exists nothing else happens. Otherwise
    // the file is opened read-only (EFOpenError on failure), the totals are set to 0 and the read
    // position is put at its end. The start-up sequence follows this with a first Read.
    void Open(const std::string& Path);

    bool LogOpen() const { return Follower.IsOpen(); }

    // One reading pass over what was appended since the last one (as TLogFollower reads it).
    // Returns false when the log is not open (nothing to show). A line whose date cannot be read
    // ends the pass with EConvertError, the read position just behind that line.
    bool Read(const TDate& Today);

    // The same pass in steps, so that a log that grew by gigabytes is read between other work:
    // each call reads about MaxBytes (at least one block, at most one block more) and returns
    // true once the pass has ended, at once when the log is not open. A pass reads up to where
    // the log reached when it began; its totals are those of Read once it has ended. Each step
    // first checks that the log was not cut in place meanwhile, and so does each block it reads.
    // A call that raises ends its pass.
    bool ReadStep(const TDate& Today, size_t MaxBytes);

    int64_t CompressedInTotal() const { return Totals[0]; }
    int64_t CompressedOutTotal() const { return Totals[1]; }
    int64_t UncompressedTotalA() const { return Totals[2]; }
    int64_t UncompressedTotalB() const { return Totals[3]; }

    TTrafficCaptions Captions(char DecimalSeparator) const;

    // Hook runs right after each block is read from the log, before its lines count: the tests'
    // seam for a log that changes while a pass reads it.
    void OnBlockRead(std::function<void()> Hook) { Follower.OnBlockRead(std::move(Hook)); }

private:
    void Line(std::string_view Bytes, size_t Start, size_t End, const TByteIndex* Index,
              bool MayHaveCr) override;
    bool CountDaemonLine(std::string_view Bytes, size_t Start, size_t End, const TByteIndex& Index);
    void CountLine(std::string_view Line, bool MayHaveCr);
    bool IsToday(std::string_view Head);

    TLogFollower Follower;
    TDate PassToday;  // the day of the pass being read
    std::array<int64_t, 4> Totals{};
    // The last date text seen and whether it was today, so that a run of lines of the same day
    // reads its date once.
    std::string CachedDateText;
    TDate CachedToday;
    bool CachedIsToday = false;
};

// (1 - CompressedSum / UncompressedSum) * 100 with two decimals and "%" (one rounding of the exact
// quotient, half away from zero, at twelve significant digits or two decimals), DecimalSeparator
// whatever locale the program runs in; nullopt when UncompressedSum is 0.
std::optional<std::string> FormatEconomy(int64_t CompressedSum, int64_t UncompressedSum,
                                         char DecimalSeparator);

}  // namespace nuvaro
