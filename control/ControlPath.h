#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "builtin/Settings.h"

namespace nuvaro {

// Where the running shell is found. On Linux: a directory that only the user can enter, holding
// the socket "nuvaro-shell" and the lock file "nuvaro-shell.lock". On Windows: the named pipe
// \\.\pipe\nuvaro-shell-<the user's SID> and the mutex Global\nuvaro-shell-<SID>.
struct TControlPaths {
    std::string Directory;
    std::string Socket;
    std::string Lock;
};

// No place of the control channel is the user's own: the shell cannot start.
class TNoControlPlace : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the shell's control channel is, in the order to try. The first is where a shell started
// now listens; any later one may hold a shell that started when the earlier ones were not usable.
//
// Linux: a place is usable when it is a directory of the user's own closed to everyone else (others
// could put a listener or a lock there) and its socket's path fits a socket address. The places:
//   1. $XDG_RUNTIME_DIR; when it is usable, it is the only place.
//   2. TempRoot/nuvaro-shell-<uid>, created with mode 0700. Another user can take its name first.
//   3. StateHome()/nuvaro, created with mode 0700 (and its missing parents); StateHome itself must
//      be the user's and closed to the writes of others, who could move the folder away.
// The first usable of them comes first; after it, each later one of 2 and 3 that already exists
// and is usable. Raises TNoControlPlace, naming each place's problem, when none is usable.
// Windows: the user's pipe, always usable; GetEnv and TempRoot are not used.
std::vector<TControlPaths> FindControlPaths(const TEnvFn& GetEnv,
                                            const std::string& TempRoot = "/tmp");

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

// The instance locks of every place FindControlPaths lists, held for the life of the object: a
// shell that runs in a later place holds its lock there, and no second shell starts in an earlier
// one.
class TInstanceLocks {
public:
    // Raises std::runtime_error when a lock file cannot be opened.
    explicit TInstanceLocks(const std::vector<TControlPaths>& Places) {
        for (const TControlPaths& Place : Places) {
            Locks.push_back(std::make_unique<TInstanceLock>(Place.Lock));
            if (!Locks.back()->Acquired()) return;
        }
    }

    // False when another shell of the user holds one of them.
    bool Acquired() const { return !Locks.empty() && Locks.back()->Acquired(); }

private:
    std::vector<std::unique_ptr<TInstanceLock>> Locks;
};

}  // namespace nuvaro
