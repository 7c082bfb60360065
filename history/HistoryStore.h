#pragma once

#include <optional>
#include <string>

#include "config/Errors.h"

#include "history/History.h"

namespace nuvaro {

// The history's file in the work folder, beside nuvaro.conf.
inline constexpr const char* kHistoryFileName = "nuvaro-history.txt";

struct TLoadedHistory {
    THistory History;
    // Nothing, or what the user is to be told: the file did not read and was set aside.
    std::optional<TText> Problem;
    // False when a file that did not read could not be set aside either: it is then never
    // written over.
    bool MaySave = true;
};

// The history kept in FileName; an empty one when there is no such file. A file that does not
// read, is no regular file of this user's or is a symbolic link is renamed aside (never
// deleted, never followed) to "<FileName>.unreadable-<local time>", and an empty history begins.
TLoadedHistory LoadHistory(const std::string& FileName);

// The history kept in FileName for reading only: empty when there is none; raises
// EConvertError with the reason for a file that does not read or is refused.
THistory ReadHistory(const std::string& FileName);

// Replaces FileName with History atomically, mode 0600. Raises the atomic save's errors.
void SaveHistory(const std::string& FileName, const THistory& History);

}  // namespace nuvaro
