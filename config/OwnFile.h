#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace nuvaro {

// What reading one of the program's own files found.
struct TOwnFile {
    enum class EState { Missing, Read, Refused };
    EState State = EState::Missing;
    std::string Text;    // the whole file, when Read
    std::string Reason;  // why it was refused, when Refused
};

// Reads FileName only when it is a regular file of this user's own, never through a symbolic
// link (or, on Windows, another reparse point): a file that someone else owns or points to may
// say anything. Nothing is read from a FIFO or a device of that name, and nothing from a file
// of more than MaxBytes, which cannot be what the program wrote.
TOwnFile ReadOwnFile(const std::string& FileName, size_t MaxBytes);

// Why a file of Size bytes, more than ReadOwnFile's MaxBytes, is not read; the same on both
// platforms.
inline std::string TooLargeReason(uint64_t Size) {
    return "it has " + std::to_string(Size) + " bytes, more than such a file can hold";
}

// A free name beside FileName for a file of the program's own that did not read and is set aside
// (never deleted): "<FileName>.unreadable-<local time>", with "-2", "-3"... when that is taken.
std::string AsideName(const std::string& FileName);

}  // namespace nuvaro
