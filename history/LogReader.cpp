#include "history/LogReader.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <string_view>

#include "daemonlog/DaemonLine.h"
#include "daemonlog/TrafficLog.h"

namespace nuvaro {

namespace {

// The daemon's lines are short: a line longer than a block is no accounting line.
constexpr size_t kBlockBytes = 1024 * 1024;
// A block's lines are read a stretch at a time, each with an index of its own.
constexpr size_t kStretchBytes = 64 * 1024;

constexpr uint64_t kFnvOffset = 14695981039346656037ull;

// FNV-1a of Bytes, following the bytes that gave Hash.
uint64_t Fnv1a(uint64_t Hash, std::string_view Bytes) {
    for (const char C : Bytes) {
        Hash ^= static_cast<unsigned char>(C);
        Hash *= 1099511628211ull;
    }
    return Hash;
}

}  // namespace

THistoryLogReader::THistoryLogReader(std::string LogPath) : Path(std::move(LogPath)) {}

void THistoryLogReader::ReadAll(THistory& History, const TDate& Today) {
    while (!Step(History, Today, SIZE_MAX)) {
    }
}

bool THistoryLogReader::Step(THistory& History, const TDate& Today, size_t MaxBytes) {
    try {
        if (Pass == EPass::None) {
            if (!File.IsOpen()) {
                std::error_code Error;
                if (!std::filesystem::exists(std::filesystem::symlink_status(Path, Error)))
                    return true;
                File.Open(Path);
            }
            Pass = EPass::FollowedFile;
            BeginFile(History);
        }
        if (!StepOpenFile(History, Today, MaxBytes)) return false;
        // A rotated log: the rest of the old file has been read, the new one follows.
        if (Pass == EPass::FollowedFile && File.OpenIfReplaced(Path)) {
            Pass = EPass::NewFile;
            SkippingLongLine = false;
            BeginFile(History);
            return false;
        }
    } catch (const std::exception&) {
        // Unreadable now (gone, no permission, an I/O error): the next pass tries again.
        File.Close();
        SkippingLongLine = false;
    }
    Pass = EPass::None;
    return true;
}

void THistoryLogReader::BeginFile(THistory& History) {
    const auto Size = static_cast<uint64_t>(File.Size(Path));
    TLogGeneration& Log = History.Log;
    if (Size < Log.HeadLength || !HoldsHead(Log)) {
        History.Settle();
        SkippingLongLine = false;
    }
    // The same log, cut at its end: what it held was counted, and what comes is appended.
    if (Size < Log.Offset) {
        Log.Offset = Size;
        SkippingLongLine = false;
    }
    // A young log's head grows until it is long enough to tell logs apart.
    const uint64_t HeadLength = std::min(Size, kHeadBytes);
    if (HeadLength > Log.HeadLength) {
        Log.HeadHash = HeadHash(HeadLength);
        Log.HeadLength = HeadLength;
    }
    PassEnd = Size;
}

uint64_t THistoryLogReader::HeadHash(uint64_t Length) {
    // Read into a buffer of its own: every block a pass reads checks the head.
    std::array<char, kHeadBytes> Bytes;
    uint64_t Hash = kFnvOffset;
    for (uint64_t Done = 0; Done < Length;) {
        const auto Want = static_cast<size_t>(std::min<uint64_t>(Bytes.size(), Length - Done));
        const size_t Got = File.ReadAt(Bytes.data(), Want, static_cast<int64_t>(Done), Path);
        if (Got == 0) break;
        Hash = Fnv1a(Hash, std::string_view(Bytes.data(), Got));
        Done += Got;
    }
    return Hash;
}

bool THistoryLogReader::HoldsHead(const TLogGeneration& Log) {
    return Log.HeadLength == 0 || HeadHash(Log.HeadLength) == Log.HeadHash;
}

bool THistoryLogReader::StepOpenFile(THistory& History, const TDate& Today, size_t MaxBytes) {
    size_t Done = 0;
    Block.resize(kBlockBytes + kDaemonLineSlack);
    while (History.Log.Offset < PassEnd) {
        const auto Want =
            static_cast<size_t>(std::min<uint64_t>(kBlockBytes, PassEnd - History.Log.Offset));
        const size_t Got =
            File.ReadAt(Block.data(), Want, static_cast<int64_t>(History.Log.Offset), Path);
        // Cut while the pass went on: the next pass sees it.
        if (Got == 0) return true;
        if (BlockRead) BlockRead();
        // Cut in place and written again (copytruncate) before the block was read, or since:
        // its bytes may be the new log's. Checked before the block counts, so that no line
        // counts twice: the old generation's days are settled, the new log read from its start.
        if (!HoldsHead(History.Log)) {
            History.Settle();
            SkippingLongLine = false;
            BeginFile(History);
            continue;
        }
        const uint64_t Before = History.Log.Offset;
        ReadLines(History, Today, Got);
        // A last line without its line feed waits for it.
        if (History.Log.Offset == Before) return true;
        Done += Got;
        if (Done >= MaxBytes && History.Log.Offset < PassEnd) return false;
    }
    return true;
}

void THistoryLogReader::ReadLines(THistory& History, const TDate& Today, size_t Length) {
    const std::string_view Bytes(Block.data(), Length);
    const size_t LastLf = Bytes.rfind('\n');
    if (LastLf == std::string_view::npos) {
        // A whole block without a line feed is part of an overlong line; a shorter run waits.
        if (Length == kBlockBytes) {
            History.Log.Offset += Length;
            SkippingLongLine = true;
        }
        return;
    }
    // Most blocks hold no CR at all: their lines of the daemon's own shape are read from the
    // index.
    const bool BlockHasCr = Bytes.find('\r') != std::string_view::npos;
    size_t Start = 0;
    if (SkippingLongLine) {
        Start = Bytes.find('\n') + 1;
        SkippingLongLine = false;
    }
    // The log's lines come a day at a time: they are summed here and added once a day.
    THistoryDay Pending;
    while (Start <= LastLf) {
        // A stretch of whole lines whose index stays in the processor's cache.
        size_t End = LastLf + 1;
        if (End - Start > kStretchBytes) {
            const size_t Lf = Bytes.rfind('\n', Start + kStretchBytes - 1);
            End = (Lf != std::string_view::npos && Lf >= Start ? Lf : Bytes.find('\n', Start)) + 1;
        }
        ReadStretch(History, Today, Bytes.substr(Start, End - Start), BlockHasCr, Pending);
        Start = End;
    }
    if (Pending.Lines > 0) History.AddDay(Pending);
    History.Log.Offset += LastLf + 1;
}

void THistoryLogReader::ReadStretch(THistory& History, const TDate& Today, std::string_view Lines,
                                    bool HasCr, THistoryDay& Pending) {
    const auto SameDay = [&](const TDate& Date) {
        if (Pending.Lines > 0 && !(Pending.Date == Date)) {
            History.AddDay(Pending);
            Pending = THistoryDay();
        }
        Pending.Date = Date;
    };
    Index.Build(Lines);
    for (size_t Start = 0; Start < Lines.size();) {
        // Lines of the day of the line before: their date text needs no reading, and they are
        // summed a run at a time; those whose date did not read are no lines of the history.
        if (!HasCr && Dates.Today == Today) {
            const TDaemonAcctRun Run =
                ReadDaemonAcctRun(Lines, Start, Index, Dates.Text, Dates.Date.has_value());
            if (Run.Lines > 0 && Dates.Date) {
                SameDay(*Dates.Date);
                // Plain digits of up to eight: a block's sums cannot overflow before they are
                // added, saturating, to the day's.
                Pending.CompressedIn += Run.Sums[0];
                Pending.CompressedOut += Run.Sums[1];
                Pending.Uncompressed += Run.Sums[2] + Run.Sums[3];
                Pending.Lines += Run.Lines;
            }
            Start = Run.End;
            if (Start == Lines.size()) break;
        }
        // A line of another shape or day, read the general way.
        const size_t Lf = Index.NextLf(Start, Lines.size());
        if (const auto Line = ParseDatedAcctLine(Lines.substr(Start, Lf - Start), Today, &Dates)) {
            SameDay(Line->Date);
            AddSums(Pending, LineSums(Line->Date, Line->Fields, Line->FieldCount));
        }
        Start = Lf + 1;
    }
}

}  // namespace nuvaro
