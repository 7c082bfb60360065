#include "daemonlog/TrafficLog.h"

#include <cstdint>
#include <optional>

#include "config/Errors.h"
#include "daemonlog/DaemonLine.h"
#include "daemonlog/TrafficLine.h"

namespace nuvaro {

namespace {

int64_t SaturatingAdd(int64_t A, int64_t B) {
    int64_t Sum = 0;
    if (!__builtin_add_overflow(A, B, &Sum)) return Sum;
    return B > 0 ? INT64_MAX : INT64_MIN;
}

}  // namespace

void TTrafficLog::Open(const std::string& Path) {
    if (Follower.Open(Path, TLogFollower::EFrom::End)) Totals = {};
}

bool TTrafficLog::Read(const TDate& Today) {
    if (!Follower.IsOpen()) return false;
    while (!ReadStep(Today, SIZE_MAX)) {
    }
    return true;
}

bool TTrafficLog::ReadStep(const TDate& Today, size_t MaxBytes) {
    PassToday = Today;
    return Follower.ReadStep(*this, MaxBytes);
}

void TTrafficLog::Line(std::string_view Bytes, size_t Start, size_t End, const TByteIndex* Index,
                       bool MayHaveCr) {
    if (Index != nullptr && !MayHaveCr && CountDaemonLine(Bytes, Start, End, *Index)) return;
    CountLine(Bytes.substr(Start, End - Start), MayHaveCr);
}

bool TTrafficLog::CountDaemonLine(std::string_view Bytes, size_t Start, size_t End,
                                  const TByteIndex& Index) {
    // A line of the daemon's own shape with the date text of the last one read: its result is
    // the one of the general path.
    std::array<int32_t, 4> Values{};
    if (!(PassToday == CachedToday) || !IsDaemonAcctLine(Bytes, Start, End, Index, CachedDateText,
                                                         CachedIsToday ? &Values : nullptr))
        return false;
    if (!CachedIsToday) return true;
    for (size_t I = 0; I < Values.size(); ++I) Totals[I] = SaturatingAdd(Totals[I], Values[I]);
    return true;
}

bool TTrafficLog::IsToday(std::string_view Head) {
    // A head that starts like the last one, its date text followed by a space or the end, has
    // the same date text; no search for the space is needed.
    const size_t Length = CachedDateText.size();
    const bool SameText = Length != 0 && PassToday == CachedToday && Head.size() > Length &&
                          Head[0] != ' ' && Head.compare(1, Length, CachedDateText) == 0 &&
                          (Head.size() == Length + 1 || Head[Length + 1] == ' ');
    if (SameText) return CachedIsToday;
    const std::string_view DateText = traffic::DateTextOf(Head);
    const auto Date = ParseLogDate(DateText, PassToday);
    if (!Date) traffic::ThrowBadDate(DateText);
    CachedDateText.assign(DateText);
    CachedToday = PassToday;
    CachedIsToday = *Date == PassToday;
    return CachedIsToday;
}

void TTrafficLog::CountLine(std::string_view Line, bool MayHaveCr) {
    const auto IsTodayFn = [this](std::string_view Head) { return IsToday(Head); };
    TAcctLine Parsed;
    if (!MayHaveCr || Line.find('\r') == std::string_view::npos) {
        Parsed = traffic::ParseCleanLine(Line, IsTodayFn);
    } else {
        std::string Clean;
        Clean.reserve(Line.size());
        for (char C : Line)
            if (C != '\r') Clean += C;
        Parsed = traffic::ParseCleanLine(Clean, IsTodayFn);
    }
    for (int I = 0; I < Parsed.FieldCount; ++I)
        Totals[static_cast<size_t>(I)] =
            SaturatingAdd(Totals[static_cast<size_t>(I)], Parsed.Fields[static_cast<size_t>(I)]);
}

TTrafficCaptions TTrafficLog::Captions(char DecimalSeparator) const {
    TTrafficCaptions Captions;
    Captions.CompressedOut = {NUVARO_TEXT("Menu", "Compressed Out: %1"),
                              std::to_string(CompressedOutTotal())};
    Captions.CompressedIn = {NUVARO_TEXT("Menu", "Compressed In: %1"),
                             std::to_string(CompressedInTotal())};
    const int64_t Uncompressed = SaturatingAdd(UncompressedTotalA(), UncompressedTotalB());
    Captions.Uncompressed = {NUVARO_TEXT("Menu", "Uncompressed: %1"), std::to_string(Uncompressed)};
    const int64_t Compressed = SaturatingAdd(CompressedInTotal(), CompressedOutTotal());
    if (auto Economy = FormatEconomy(Compressed, Uncompressed, DecimalSeparator))
        Captions.Economy = TCaption{NUVARO_TEXT("Menu", "Economy: %1"), *Economy};
    return Captions;
}

}  // namespace nuvaro
