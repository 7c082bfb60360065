#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "daemonlog/ByteIndex.h"
#include "daemonlog/LogFile.h"
#include "history/History.h"

namespace nuvaro {

// How much of the log's head tells one generation of the log from another.
inline constexpr uint64_t kHeadBytes = 256;

// Reads the daemon's whole log into a history, each whole line once. A log whose head still
// matches the generation's is the same log (a copy of it too) and is read on from the offset,
// from its end when it is shorter; one whose head differs starts a new generation, after the old
// one's sums are settled; each block a pass reads is checked against the head before it counts,
// so that a log cut in place while a pass reads it counts each line once. While the reader runs
// it follows a rotated log: the rest of the old file is read first, then the new one under the
// name.
class THistoryLogReader {
public:
    explicit THistoryLogReader(std::string Path);

    // Reads about MaxBytes (at least one block) of the pass; true once the pass has reached
    // where the log ended when it began. A log that is missing or does not read ends the pass
    // at once: the next one tries again, and the days kept stay as they are.
    bool Step(THistory& History, const TDate& Today, size_t MaxBytes);

    // A whole pass.
    void ReadAll(THistory& History, const TDate& Today);

    // Hook runs right after each block is read from the log, before its lines count: the tests'
    // seam for a log that changes while a pass reads it.
    void OnBlockRead(std::function<void()> Hook) { BlockRead = std::move(Hook); }

private:
    enum class EPass { None, FollowedFile, NewFile };

    bool StepOpenFile(THistory& History, const TDate& Today, size_t MaxBytes);
    void BeginFile(THistory& History);
    // FNV-1a of the log's first Length bytes, or of as many as it holds.
    uint64_t HeadHash(uint64_t Length);
    // Whether the log still begins with Log's head: a log cut in place and written again does
    // not, as its lines carry their time.
    bool HoldsHead(const TLogGeneration& Log);
    void ReadLines(THistory& History, const TDate& Today, size_t Length);
    // Reads Lines, whole lines of the block, into Pending, the sums of one day; a line of
    // another day first adds Pending to the history.
    void ReadStretch(THistory& History, const TDate& Today, std::string_view Lines, bool HasCr,
                     THistoryDay& Pending);

    std::string Path;
    TLogFile File;
    EPass Pass = EPass::None;
    uint64_t PassEnd = 0;
    bool SkippingLongLine = false;  // inside a line longer than a block: no accounting line
    TLogDateCache Dates;            // the lines of one day read their date once
    TByteIndex Index;               // of the stretch being read
    std::vector<char> Block;
    std::function<void()> BlockRead;
};

}  // namespace nuvaro
