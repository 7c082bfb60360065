#pragma once

#include <string>

namespace nuvaro {

// Where the running shell is found: a directory that only the user can enter.
struct TControlPaths {
    std::string Directory;
    std::string Socket;  // Directory + "/nuvaro-shell"
    std::string Lock;    // Directory + "/nuvaro-shell.lock"
};

// $XDG_RUNTIME_DIR when it is the user's own directory closed to everyone else; else (unset, or
// shared with others, who could put a listener or a lock there) /tmp/nuvaro-shell-<uid>, created
// with mode 0700. Raises std::runtime_error when that directory exists but is not the user's own
// private one.
TControlPaths FindControlPaths(const char* RuntimeDir);

// Holds the per-user instance lock for the life of the object.
class TInstanceLock {
public:
    explicit TInstanceLock(const std::string& Path);
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    // False when another shell of the user holds the lock. Raises std::runtime_error when the
    // lock file cannot be opened.
    bool Acquired() const { return Fd >= 0; }

private:
    int Fd = -1;
};

}  // namespace nuvaro
