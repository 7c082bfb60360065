#include "daemonlog/TrafficLog.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "config/Errors.h"
#include "daemonlog/DaemonLine.h"
#include "daemonlog/TrafficLine.h"

namespace nuvaro {

namespace {

constexpr size_t BlockSize = 64 * 1024;
// The daemon's lines are short; a longer one is no accounting line and is skipped, so that a log
// without line feeds cannot make the shell hold it in memory.
constexpr size_t MaxLineLength = 1024 * 1024;

int64_t SaturatingAdd(int64_t A, int64_t B) {
    int64_t Sum = 0;
    if (!__builtin_add_overflow(A, B, &Sum)) return Sum;
    return B > 0 ? INT64_MAX : INT64_MIN;
}

}  // namespace

void TTrafficLog::Open(const std::string& Path) {
    File.Close();
    std::error_code Error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(Path, Error))) return;
    File.Open(Path);
    FilePath = Path;
    Totals = {};
    Partial.clear();
    SkippingLongLine = false;
    Position = File.Size(FilePath);
    Fingerprint.Take(File, Position, FilePath);
    Pass = EPass::None;
    // Eight spare bytes let a field at the block's end be loaded as one word.
    Block.resize(BlockSize + kDaemonLineSlack);
}

bool TTrafficLog::Read(const TDate& Today) {
    if (!File.IsOpen()) return false;
    while (!ReadStep(Today, SIZE_MAX)) {
    }
    return true;
}

bool TTrafficLog::ReadStep(const TDate& Today, size_t MaxBytes) {
    if (!File.IsOpen()) return true;
    try {
        if (Pass == EPass::None) {
            Pass = EPass::FollowedFile;
            BeginFile();
        } else if (!Fingerprint.Matches(File, Position, FilePath)) {
            // Cut in place while the pass was paused: the new log is read from its start.
            StartOver();
            PassEnd = File.Size(FilePath);
        }
        if (!ReadOpenFile(Today, MaxBytes)) return false;
        // A rotated log (renamed or deleted, a new file started under the name) is followed into
        // the new file from its start, once the rest of the old one has been read.
        if (Pass == EPass::FollowedFile && FollowNewFile()) {
            Pass = EPass::NewFile;
            BeginFile();
            return false;
        }
    } catch (...) {
        Pass = EPass::None;
        throw;
    }
    Pass = EPass::None;
    return true;
}

bool TTrafficLog::FollowNewFile() {
    if (!File.OpenIfReplaced(FilePath)) return false;
    StartOver();
    return true;
}

void TTrafficLog::BeginFile() {
    PassEnd = File.Size(FilePath);
    // Cut in place since the last pass, however far it has grown again: a new log in the same
    // file, read from its start.
    if (!Fingerprint.Matches(File, Position, FilePath)) StartOver();
}

void TTrafficLog::StartOver() {
    Position = 0;
    Fingerprint.Clear();
    Partial.clear();
    SkippingLongLine = false;
}

void TTrafficLog::Advance(std::string_view Read) {
    Fingerprint.Add(Read, Position);
    Position += static_cast<int64_t>(Read.size());
}

bool TTrafficLog::ReadOpenFile(const TDate& Today, size_t MaxBytes) {
    size_t Done = 0;
    while (Position < PassEnd) {
        const auto Want = static_cast<size_t>(std::min<int64_t>(BlockSize, PassEnd - Position));
        const size_t Got = File.ReadAt(Block.data(), Want, Position, FilePath);
        // Cut while the pass went on: the next pass sees it.
        if (Got == 0) break;
        if (BlockRead) BlockRead();
        // Cut in place and written again before the block was read, or since: its bytes may be
        // the new log's, which is read from its start. Checked before the block counts, so that
        // no line counts twice.
        if (!Fingerprint.Matches(File, Position, FilePath)) {
            StartOver();
            PassEnd = File.Size(FilePath);
            continue;
        }
        const std::string_view Read(Block.data(), Got);
        ReadBlock(Read, Today);
        Advance(Read);
        Done += Got;
        if (Done >= MaxBytes && Position < PassEnd) return false;
    }
    return true;
}

void TTrafficLog::ReadBlock(std::string_view Bytes, const TDate& Today) {
    Index.Build(Bytes);
    // Most blocks hold no CR at all; their lines need no check of their own.
    const bool BlockHasCr = Bytes.find('\r') != std::string_view::npos;
    size_t Start = 0;
    while (Start < Bytes.size()) {
        const size_t Lf = Index.NextLf(Start, Bytes.size());
        if (Lf == Bytes.size()) {
            HoldPartial(Bytes.substr(Start));
            return;
        }
        const size_t LineStart = Start;
        Start = Lf + 1;
        try {
            if (SkippingLongLine) {
                SkippingLongLine = false;
            } else if (!Partial.empty()) {
                HoldPartial(Bytes.substr(LineStart, Lf - LineStart));
                if (!SkippingLongLine) CountLine(Partial, Today, true);
                SkippingLongLine = false;
                Partial.clear();
            } else if (BlockHasCr || !CountDaemonLine(Bytes, LineStart, Lf, Today)) {
                CountLine(Bytes.substr(LineStart, Lf - LineStart), Today, BlockHasCr);
            }
        } catch (...) {
            // The next pass carries on behind the line that ended this one.
            Advance(Bytes.substr(0, Start));
            Partial.clear();
            throw;
        }
    }
}

bool TTrafficLog::CountDaemonLine(std::string_view Bytes, size_t Start, size_t End,
                                  const TDate& Today) {
    // A line of the daemon's own shape with the date text of the last one read: its result is
    // the one of the general path.
    std::array<int32_t, 4> Values{};
    if (!(Today == CachedToday) || !IsDaemonAcctLine(Bytes, Start, End, Index, CachedDateText,
                                                     CachedIsToday ? &Values : nullptr))
        return false;
    if (!CachedIsToday) return true;
    for (size_t I = 0; I < Values.size(); ++I) Totals[I] = SaturatingAdd(Totals[I], Values[I]);
    return true;
}

void TTrafficLog::HoldPartial(std::string_view Bytes) {
    if (SkippingLongLine) return;
    if (Partial.size() + Bytes.size() > MaxLineLength) {
        Partial.clear();
        Partial.shrink_to_fit();
        SkippingLongLine = true;
        return;
    }
    Partial.append(Bytes);
}

bool TTrafficLog::IsToday(std::string_view Head, const TDate& Today) {
    // A head that starts like the last one, its date text followed by a space or the end, has
    // the same date text; no search for the space is needed.
    const size_t Length = CachedDateText.size();
    const bool SameText = Length != 0 && Today == CachedToday && Head.size() > Length &&
                          Head[0] != ' ' && Head.compare(1, Length, CachedDateText) == 0 &&
                          (Head.size() == Length + 1 || Head[Length + 1] == ' ');
    if (SameText) return CachedIsToday;
    const std::string_view DateText = traffic::DateTextOf(Head);
    const auto Date = ParseLogDate(DateText, Today);
    if (!Date) traffic::ThrowBadDate(DateText);
    CachedDateText.assign(DateText);
    CachedToday = Today;
    CachedIsToday = *Date == Today;
    return CachedIsToday;
}

void TTrafficLog::CountLine(std::string_view Line, const TDate& Today, bool MayHaveCr) {
    const auto IsTodayFn = [this, &Today](std::string_view Head) { return IsToday(Head, Today); };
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
