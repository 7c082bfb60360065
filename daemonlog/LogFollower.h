#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "daemonlog/ByteIndex.h"
#include "daemonlog/LogFile.h"
#include "daemonlog/LogFileFingerprint.h"

namespace nuvaro {

// What a follower hands on: each whole line of the log once, in the log's order.
class ILogLines {
public:
    virtual ~ILogLines() = default;

    // The line Bytes[Start, End), without its LF. Index is the block's index, whose bytes may be
    // read up to kDaemonLineSlack past End; nullptr for a line joined from several blocks, which
    // is Bytes whole. MayHaveCr is false when the line holds no CR byte. A line that raises ends
    // the pass; the next one carries on behind it.
    virtual void Line(std::string_view Bytes, size_t Start, size_t End, const TByteIndex* Index,
                      bool MayHaveCr) = 0;
};

// Follows the daemon's log while the daemon appends to it: each pass reads what was appended
// since the last one, in blocks, and hands on its whole lines; a last line without its LF yet is
// held until its LF arrives. A log cut in place (below the read position, or written again past
// it: the bytes read last are no longer there) is read again from its start, also when the cut
// comes while a pass reads it: each block read is checked before its lines are handed on, so that
// no line comes twice. When the path names another file than the one followed (the log was
// rotated: renamed or deleted, and a new one started), the rest of the old file is read, then the
// new one from its start; while no file has the name, the old one is followed.
class TLogFollower {
public:
    enum class EFrom { End, Start };

    TLogFollower() = default;
    TLogFollower(const TLogFollower&) = delete;
    TLogFollower& operator=(const TLogFollower&) = delete;

    // Follows Path from its end (what it holds is never read) or from its start. False, and
    // nothing followed, when no entry of that name exists; EFOpenError when it cannot be opened.
    bool Open(const std::string& Path, EFrom From);
    bool IsOpen() const { return File.IsOpen(); }

    // One step of a pass: reads about MaxBytes (at least one block, at most one block more) and
    // returns true once the pass has ended, at once when no log is followed. A pass reads up to
    // where the log reached when it began. Each step first checks that the log was not cut in
    // place meanwhile. A call that raises ends its pass.
    bool ReadStep(ILogLines& Lines, size_t MaxBytes);

    // Hook runs right after each block is read from the log, before its lines are handed on: the
    // tests' seam for a log that changes while a pass reads it.
    void OnBlockRead(std::function<void()> Hook) { BlockRead = std::move(Hook); }

private:
    // Which file the pass is in: the one followed when it began, or the new one under the name.
    enum class EPass { None, FollowedFile, NewFile };

    void BeginFile();
    bool ReadOpenFile(ILogLines& Lines, size_t MaxBytes);
    bool FollowNewFile();
    void StartOver();
    void Advance(std::string_view Read);
    void ReadBlock(ILogLines& Lines, std::string_view Bytes);
    void HoldPartial(std::string_view Bytes);

    TLogFile File;
    std::string FilePath;
    int64_t Position = 0;             // file offset of the next byte to read
    TLogFileFingerprint Fingerprint;  // of what was read before Position
    EPass Pass = EPass::None;
    int64_t PassEnd = 0;  // where the pass stops reading in the current file
    std::vector<char> Block;
    TByteIndex Index;               // of the block being read
    std::string Partial;            // the last line's bytes read so far, its LF still missing
    bool SkippingLongLine = false;  // inside a line too long to be an accounting line
    std::function<void()> BlockRead;
};

}  // namespace nuvaro
