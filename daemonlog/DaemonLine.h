#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "daemonlog/ByteIndex.h"

namespace nuvaro {

// The daemon's own shape of an accounting line, read straight from a block's index: the line
// Bytes[Start, End) has a head that starts like one whose date text is DateText (a first byte
// other than a space or ']', DateText, a space), then "] ACCT:" behind its first ']'. With
// Fields given, the two fields after "ACCT:" must be followed by fields 3 to 6 of plain digits
// (one to eight, fields 3 to 5 ending at a colon), which are read into it. Any other line is
// false, to be read the general way, which gives a line of this shape the same meaning. Bytes
// must be readable up to seven bytes past End.
bool IsDaemonAcctLine(std::string_view Bytes, size_t Start, size_t End, const TByteIndex& Index,
                      std::string_view DateText, std::array<int32_t, 4>* Fields);

// A run of lines that IsDaemonAcctLine takes, one after another.
struct TDaemonAcctRun {
    size_t End = 0;                  // where the first line it does not take starts
    uint64_t Lines = 0;              // how many it takes
    std::array<uint64_t, 4> Sums{};  // of their fields 3 to 6; plain digits of up to eight cannot
                                     // overflow them
};

// The lines of Bytes from Start on (each up to its line feed or Bytes' end) for as long as
// IsDaemonAcctLine holds for them with DateText, their fields read and summed when WithFields:
// the lines of one day, read without a call each.
TDaemonAcctRun ReadDaemonAcctRun(std::string_view Bytes, size_t Start, const TByteIndex& Index,
                                 std::string_view DateText, bool WithFields);

// How many bytes past a block's end IsDaemonAcctLine may read.
inline constexpr size_t kDaemonLineSlack = 8;

}  // namespace nuvaro
