#pragma once

#include <compare>
#include <cstdint>
#include <optional>

#include "daemonlog/TrafficLog.h"

namespace nuvaro {

// One local calendar day's traffic as the history keeps it: 64-bit sums over the daemon's
// accounting lines of that day (a busy day passes 4 GiB). Economy is derived, never stored.
struct THistoryDay {
    TDate Date;
    uint64_t CompressedIn = 0;   // field 3
    uint64_t CompressedOut = 0;  // field 4
    uint64_t Uncompressed = 0;   // fields 5 + 6
    uint64_t Lines = 0;          // accounting lines counted
    bool operator==(const THistoryDay&) const = default;
};

// A + B, or the largest value where the sum would pass it: a total of volumes never wraps to a
// small one.
inline uint64_t SaturatingSum(uint64_t A, uint64_t B) {
    uint64_t Sum = 0;
    return __builtin_add_overflow(A, B, &Sum) ? UINT64_MAX : Sum;
}

// The day's compressed volume, in + out.
inline uint64_t CompressedOf(const THistoryDay& Day) {
    return SaturatingSum(Day.CompressedIn, Day.CompressedOut);
}

// Dates in calendar order.
inline std::strong_ordering CompareDates(const TDate& A, const TDate& B) {
    if (A.Year != B.Year) return A.Year <=> B.Year;
    if (A.Month != B.Month) return A.Month <=> B.Month;
    return A.Day <=> B.Day;
}

// The saving in per cent of the uncompressed volume; none for a day without traffic.
inline std::optional<double> EconomyPercent(uint64_t Compressed, uint64_t Uncompressed) {
    if (Uncompressed == 0) return std::nullopt;
    return (1.0 - static_cast<double>(Compressed) / static_cast<double>(Uncompressed)) * 100.0;
}

// The user's plan: at most Bytes of compressed traffic (in + out) per billing month, which
// starts on StartDay (1..31; a month shorter than that starts on its last day). Bytes 0: none.
struct TMonthlyLimit {
    uint64_t Bytes = 0;
    int StartDay = 1;
    bool operator==(const TMonthlyLimit&) const = default;
};

}  // namespace nuvaro
