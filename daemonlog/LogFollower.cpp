#include "daemonlog/LogFollower.h"

#include <algorithm>
#include <filesystem>

#include "daemonlog/DaemonLine.h"

namespace nuvaro {

namespace {

constexpr size_t BlockSize = 64 * 1024;
// The daemon's lines are short; a longer one is no accounting line and is skipped, so that a log
// without line feeds cannot make the shell hold it in memory.
constexpr size_t MaxLineLength = 1024 * 1024;

}  // namespace

bool TLogFollower::Open(const std::string& Path, EFrom From) {
    File.Close();
    std::error_code Error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(Path, Error))) return false;
    File.Open(Path);
    FilePath = Path;
    Partial.clear();
    SkippingLongLine = false;
    if (From == EFrom::End) {
        Position = File.Size(FilePath);
        Fingerprint.Take(File, Position, FilePath);
    } else {
        Position = 0;
        Fingerprint.Clear();
    }
    Pass = EPass::None;
    // Eight spare bytes let a field at the block's end be loaded as one word.
    Block.resize(BlockSize + kDaemonLineSlack);
    return true;
}

bool TLogFollower::ReadStep(ILogLines& Lines, size_t MaxBytes) {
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
        if (!ReadOpenFile(Lines, MaxBytes)) return false;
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

bool TLogFollower::FollowNewFile() {
    if (!File.OpenIfReplaced(FilePath)) return false;
    StartOver();
    return true;
}

void TLogFollower::BeginFile() {
    PassEnd = File.Size(FilePath);
    // Cut in place since the last pass, however far it has grown again: a new log in the same
    // file, read from its start.
    if (!Fingerprint.Matches(File, Position, FilePath)) StartOver();
}

void TLogFollower::StartOver() {
    Position = 0;
    Fingerprint.Clear();
    Partial.clear();
    SkippingLongLine = false;
}

void TLogFollower::Advance(std::string_view Read) {
    Fingerprint.Add(Read, Position);
    Position += static_cast<int64_t>(Read.size());
}

bool TLogFollower::ReadOpenFile(ILogLines& Lines, size_t MaxBytes) {
    size_t Done = 0;
    while (Position < PassEnd) {
        const auto Want = static_cast<size_t>(std::min<int64_t>(BlockSize, PassEnd - Position));
        const size_t Got = File.ReadAt(Block.data(), Want, Position, FilePath);
        // Cut while the pass went on: the next pass sees it.
        if (Got == 0) break;
        if (BlockRead) BlockRead();
        // Cut in place and written again before the block was read, or since: its bytes may be
        // the new log's, which is read from its start. Checked before the block's lines are
        // handed on, so that no line comes twice.
        if (!Fingerprint.Matches(File, Position, FilePath)) {
            StartOver();
            PassEnd = File.Size(FilePath);
            continue;
        }
        const std::string_view Read(Block.data(), Got);
        ReadBlock(Lines, Read);
        Advance(Read);
        Done += Got;
        if (Done >= MaxBytes && Position < PassEnd) return false;
    }
    return true;
}

void TLogFollower::ReadBlock(ILogLines& Lines, std::string_view Bytes) {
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
                if (!SkippingLongLine) Lines.Line(Partial, 0, Partial.size(), nullptr, true);
                SkippingLongLine = false;
                Partial.clear();
            } else {
                Lines.Line(Bytes, LineStart, Lf, &Index, BlockHasCr);
            }
        } catch (...) {
            // The next pass carries on behind the line that ended this one.
            Advance(Bytes.substr(0, Start));
            Partial.clear();
            throw;
        }
    }
}

void TLogFollower::HoldPartial(std::string_view Bytes) {
    if (SkippingLongLine) return;
    if (Partial.size() + Bytes.size() > MaxLineLength) {
        Partial.clear();
        Partial.shrink_to_fit();
        SkippingLongLine = true;
        return;
    }
    Partial.append(Bytes);
}

}  // namespace nuvaro
