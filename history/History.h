#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "history/HistoryDay.h"

namespace nuvaro {

struct TDateLess {
    bool operator()(const TDate& A, const TDate& B) const { return CompareDates(A, B) < 0; }
};

using TDayMap = std::map<TDate, THistoryDay, TDateLess>;

// The most days a history keeps, settled and current together. The daemon writes two-digit
// years, which name a hundred years of days (36,525); the rest leaves room for the days kept
// twice when the log was replaced on them.
inline constexpr size_t kMaxHistoryDays = 40000;

// The log being followed, one generation of it: which log it is (the length and hash of its
// head) and how far it has been read, with its own per-day sums.
struct TLogGeneration {
    uint64_t HeadLength = 0;
    uint64_t HeadHash = 0;  // FNV-1a of the first HeadLength bytes
    uint64_t Offset = 0;    // behind the last whole line read
    TDayMap Days;
    bool operator==(const TLogGeneration&) const = default;
};

// The traffic history: the days settled from earlier generations of the log plus the current
// generation's own sums. A day appears in both when the log was replaced on that day.
struct THistory {
    TDayMap Settled;
    TLogGeneration Log;

    // Adds one accounting line of Date to the current generation. A negative field adds nothing:
    // the daemon never writes one, and the sums are of volumes.
    void Add(const TDate& Date, const std::array<int32_t, 4>& Fields, int FieldCount);
    // Adds the sums of lines of one day (Sums.Date) to the current generation; nothing for a new
    // day once kMaxHistoryDays are kept.
    void AddDay(const THistoryDay& Sums);
    // The current generation has ended: its sums join the settled days (never more than were
    // kept), and a new one begins, empty and unread.
    void Settle();
    // Every day kept, oldest first, each the sum of its settled and current figures.
    std::vector<THistoryDay> Days() const;
    // The day Date as kept; zeros when nothing is.
    THistoryDay Day(const TDate& Date) const;

    bool operator==(const THistory&) const = default;
};

// Adds From's sums to Into's, saturating at the largest value.
void AddSums(THistoryDay& Into, const THistoryDay& From);

// What one accounting line of Date adds: fields 3 to 6 (FieldCount of them converted, a negative
// one as none) and one line.
THistoryDay LineSums(const TDate& Date, const std::array<int32_t, 4>& Fields, int FieldCount);

}  // namespace nuvaro
