#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace nuvaro {

// Where the running shell is found. On Linux: a directory that only the user can enter, holding
// the socket "nuvaro-shell" and the lock file "nuvaro-shell.lock". On Windows: the named pipe
// \\.\pipe\nuvaro-shell-<the user's SID> and the mutex Global\nuvaro-shell-<SID>.
struct TControlPaths {
    std::string Directory;
    std::string Socket;
    std::string Lock;
};

// Linux: $XDG_RUNTIME_DIR when it is the user's own directory closed to everyone else; else
// (unset, or shared with others, who could put a listener or a lock there)
// /tmp/nuvaro-shell-<uid>, created with mode 0700. Raises std::runtime_error when that directory
// exists but is not the user's own private one. Windows: RuntimeDir is not used.
TControlPaths FindControlPaths(const char* RuntimeDir);

// What the help text says of this platform's places: the per-user folder, and the environment
// variables that move it or the control channel, each with its meaning.
struct TPlaceHelp {
    std::string PerUserFolder;
    std::vector<std::pair<std::string, std::string>> Variables;
};
TPlaceHelp PlaceHelp();

// Holds the per-user instance lock for the life of the object.
class TInstanceLock {
public:
    explicit TInstanceLock(const std::string& Path);
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    // False when another shell of the user holds the lock. Raises std::runtime_error when the
    // lock file cannot be opened.
    bool Acquired() const { return Held != -1; }

private:
    std::intptr_t Held = -1;  // the lock file's descriptor, or the mutex's handle
};

}  // namespace nuvaro
