/*
 * Follows the log for the traffic of the last minute and turns it into a rate. Step notes the
 * clock of the pass and lets the follower read on; the follower calls Line, which works out a
 * line's second and adds its volumes to the window. LastMinute first prunes the window, then sums
 * what is left. Stamps and clock are both seconds of local time, so they compare directly.
 */
#include "history/LinkRate.h"

#include <ctime>
#include <exception>

#include "history/Billing.h"
#include "history/History.h"

namespace nuvaro {

namespace {

constexpr TDate kEpoch{1970, 1, 1};
constexpr int64_t kSecondsADay = 24 * 60 * 60;

}  // namespace

TLocalNow LocalNow() {
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    localtime_r(&Now, &Local);
    const TDate Today{Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday};
    return {Today, LocalSecond(Today, Local.tm_hour * 3600 + Local.tm_min * 60 + Local.tm_sec)};
}

int64_t LocalSecond(const TDate& Date, int SecondOfDay) {
    // 01:00:00 on 2 January 1970 gives 1 * 86,400 + 3,600 = 90,000.
    return static_cast<int64_t>(DaysFromTo(kEpoch, Date)) * kSecondsADay + SecondOfDay;
}

void TRateWindow::Add(int64_t At, const TLinkTraffic& Traffic, int64_t Now) {
    // With Now = 1000 the stamps 941 to 1060 are kept. Now is the clock at the pass's start, so
    // lines written during the pass may be stamped later than it.
    if (At <= Now - kRateSeconds || At > Now + kRateSeconds) return;
    TLinkTraffic& Second = Seconds[At];
    Second.Compressed = SaturatingSum(Second.Compressed, Traffic.Compressed);
    Second.Uncompressed = SaturatingSum(Second.Uncompressed, Traffic.Uncompressed);
}

TLinkTraffic TRateWindow::LastMinute(int64_t Now) {
    // upper_bound finds the first stamp after Now - 60: with Now = 1000, 940 goes and 941 stays.
    Seconds.erase(Seconds.begin(), Seconds.upper_bound(Now - kRateSeconds));
    // These are gone for good, so a call with too early a Now loses lines that a later call would
    // have counted.
    Seconds.erase(Seconds.upper_bound(Now), Seconds.end());
    TLinkTraffic Sum;
    for (const auto& [At, Traffic] : Seconds) {
        Sum.Compressed = SaturatingSum(Sum.Compressed, Traffic.Compressed);
        Sum.Uncompressed = SaturatingSum(Sum.Uncompressed, Traffic.Uncompressed);
    }
    return Sum;
}

TLinkRateReader::TLinkRateReader(std::string LogPath) : Path(std::move(LogPath)) {}

bool TLinkRateReader::Step(const TLocalNow& Now, size_t MaxBytes) {
    PassNow = Now;
    try {
        if (!Follower.IsOpen()) {
            // SawNoLog is never reset: after one failed opening, each later one here starts at the
            // beginning of the log.
            const auto From = SawNoLog ? TLogFollower::EFrom::Start : TLogFollower::EFrom::End;
            if (!Follower.Open(Path, From)) {
                SawNoLog = true;
                return true;
            }
        }
        return Follower.ReadStep(*this, MaxBytes);
    } catch (const std::exception&) {
        // Gone, no permission, an I/O error: the next pass tries again.
        return true;
    }
}

void TLinkRateReader::Line(std::string_view Bytes, size_t Start, size_t End, const TByteIndex*,
                           bool MayHaveCr) {
    // Owns the text once CRs are taken out. It is declared out here because the view Line points
    // into it until the function ends.
    std::string Clean;
    std::string_view Line = Bytes.substr(Start, End - Start);
    if (MayHaveCr && Line.find('\r') != std::string_view::npos) {
        Clean = WithoutCr(Line);
        Line = Clean;
    }
    const auto Parsed = ParseDatedAcctLine(Line, PassNow.Today, &Dates);
    if (!Parsed) return;
    // Only the part before the first ']' is read as the time; without a ']' it is the whole line.
    const std::optional<int> Time = ParseLogTime(Line.substr(0, Line.find(']')));
    const int64_t At = Time ? LocalSecond(Parsed->Date, *Time) : PassNow.Second;
    const THistoryDay Sums = LineSums(Parsed->Date, Parsed->Fields, Parsed->FieldCount);
    Window.Add(At, {CompressedOf(Sums), Sums.Uncompressed}, PassNow.Second);
}

// 90 bytes in the minute are 1 a second with 30 left over, and 30 * 2 >= 60 rounds up to 2; 89
// bytes give 1. Doubling the remainder, rather than adding 30 to the total, cannot overflow even
// for a saturated sum.
TVolume FormatRate(uint64_t BytesInMinute, char DecimalSeparator) {
    const auto Seconds = static_cast<uint64_t>(kRateSeconds);
    // Whole bytes a second, rounded half up; the tenths of a KB shown are far coarser.
    const uint64_t PerSecond =
        BytesInMinute / Seconds + (BytesInMinute % Seconds * 2 >= Seconds ? 1 : 0);
    return FormatVolume(PerSecond, DecimalSeparator);
}

}  // namespace nuvaro
