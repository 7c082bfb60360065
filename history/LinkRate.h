#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "daemonlog/LogFollower.h"
#include "daemonlog/TrafficLog.h"
#include "history/HistoryText.h"

namespace nuvaro {

// The local clock as the daemon's lines name it: the date, and seconds counted from 1 January
// 1970 in local time, which the lines are stamped in (they carry no zone).
struct TLocalNow {
    TDate Today;
    int64_t Second = 0;
};
TLocalNow LocalNow();
int64_t LocalSecond(const TDate& Date, int SecondOfDay);

// The rate is that of the accounting lines stamped within the last minute.
inline constexpr int64_t kRateSeconds = 60;

// What accounting lines counted: compressed in + out (the link's bytes) and uncompressed (what
// the applications got).
struct TLinkTraffic {
    uint64_t Compressed = 0;
    uint64_t Uncompressed = 0;
    bool operator==(const TLinkTraffic&) const = default;
};

// The accounting lines of the last minute, by the seconds they are stamped with.
class TRateWindow {
public:
    // A line stamped At, read while the clock shows Now. One stamped a minute or more before Now
    // is past, and one stamped more than a minute after Now cannot be in the minute that ends
    // when the pass ends: neither is kept.
    void Add(int64_t At, const TLinkTraffic& Traffic, int64_t Now);
    // The lines stamped within the minute that ends with Now (Now - 59 to Now); the older ones
    // are forgotten, and so are those stamped after Now (the clock was set back: they are older
    // than they say).
    TLinkTraffic LastMinute(int64_t Now);

private:
    std::map<int64_t, TLinkTraffic> Seconds;
};

// Follows the daemon's log for the link's rate, reading only what is appended: the first pass
// follows the log from its end when it is there, else the log that appears later from its start;
// then as TLogFollower does (a log cut in place or replaced is read from its start, and its lines
// count by their stamps as any others). An accounting line counts at the time it is stamped with;
// one whose time does not read, at the time of the pass that reads it (written since the pass
// before). A line whose date does not read counts nothing.
class TLinkRateReader : private ILogLines {
public:
    explicit TLinkRateReader(std::string Path);

    // One step of a pass: reads about MaxBytes and returns true once the pass has ended. Now is
    // the local clock at the pass's start. A log that cannot be opened or read ends the pass; the
    // next one tries again.
    bool Step(const TLocalNow& Now, size_t MaxBytes);
    // The lines of the minute that ends with Now (the clock once the pass has ended).
    TLinkTraffic LastMinute(int64_t Now) { return Window.LastMinute(Now); }

    // Hook runs right after each block is read from the log: the tests' seam for a log that
    // changes while a pass reads it.
    void OnBlockRead(std::function<void()> Hook) { Follower.OnBlockRead(std::move(Hook)); }

private:
    void Line(std::string_view Bytes, size_t Start, size_t End, const TByteIndex* Index,
              bool MayHaveCr) override;

    std::string Path;
    TLogFollower Follower;
    bool SawNoLog = false;  // a pass found no log: the one that appears is new
    TLocalNow PassNow;
    TLogDateCache Dates;  // the lines of one day read their date once
    TRateWindow Window;
};

// Bytes a second over a minute that counted BytesInMinute, as the tooltip writes it: one decimal
// in KB, MB or GB, as FormatVolume.
TVolume FormatRate(uint64_t BytesInMinute, char DecimalSeparator);

}  // namespace nuvaro
