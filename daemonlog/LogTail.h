#pragma once

#include <string>

namespace nuvaro {

// The daemon's log as its configuration names it: the [server] section's log, else client.log,
// relative to the working folder the daemon shares with the shell.
std::string DaemonLogPath(const std::string& ConfiguredLog);

// The last line of the file that holds any text, without its line end; only the file's tail is
// read, however long the file. Empty when there is none, or the file is no regular file or cannot
// be read. A line longer than the tail that is read comes back cut to its end.
std::string LastLogLine(const std::string& Path);

}  // namespace nuvaro
