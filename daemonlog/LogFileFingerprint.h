#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "daemonlog/LogFile.h"

namespace nuvaro {

// What a follower has read of a log, in brief: the file's first bytes and the bytes just before
// its read position. A log cut in place (copytruncate keeps the file and its identity) and
// written again holds other bytes there, even once it has grown past the old position: the
// daemon's lines carry their time. A new log that repeats both byte for byte passes as the old.
class TLogFileFingerprint {
public:
    // Nothing read: a log followed from its start.
    void Clear();

    // Bytes were read at Offset, right behind what was read before.
    void Add(std::string_view Bytes, int64_t Offset);

    // Taken from File itself, for a log followed from Position without reading what lies before.
    void Take(const TLogFile& File, int64_t Position, const std::string& Path);

    // Whether File still holds the remembered bytes, those before Position among them. One
    // positioned read of a few hundred bytes for each; std::system_error when one fails.
    bool Matches(const TLogFile& File, int64_t Position, const std::string& Path) const;

private:
    std::string Head;  // the file's first bytes
    std::string Tail;  // the bytes just before the read position
};

}  // namespace nuvaro
