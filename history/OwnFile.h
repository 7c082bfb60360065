#pragma once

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
// say anything. Nothing is read from a FIFO or a device of that name.
TOwnFile ReadOwnFile(const std::string& FileName);

}  // namespace nuvaro
