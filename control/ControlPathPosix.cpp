/*
 * Chooses the directory for the socket and the lock file, then holds the lock with flock. A
 * directory passed in is used only if it passes the privacy test; otherwise one named after the
 * user id is made or reused, and failing the test there raises. The lock constructor creates its
 * file but not the directory around it, so that must exist by then.
 */
#include "control/ControlPath.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace nuvaro {

namespace {

std::string SystemError(const std::string& What, int Error) {
    return What + ": " + std::strerror(Error);
}

// Another user could have created the directory first, or be allowed into it; it is only used
// when it is ours and closed to everyone else.
bool IsPrivate(const struct stat& Info) {
    // Any group or other bit fails: 0700 & 077 is 0, while 0750 leaves 050.
    return S_ISDIR(Info.st_mode) && Info.st_uid == getuid() && (Info.st_mode & 077) == 0;
}

bool IsPrivate(const std::string& Directory) {
    struct stat Info {};
    // lstat does not follow a link, so a symlink fails the directory test even when its target is
    // private.
    return lstat(Directory.c_str(), &Info) == 0 && IsPrivate(Info);
}

void CheckPrivate(const std::string& Directory) {
    struct stat Info {};
    if (lstat(Directory.c_str(), &Info) != 0)
        throw std::runtime_error(SystemError(Directory, errno));
    if (!IsPrivate(Info))
        throw std::runtime_error(Directory + " is not a private directory of this user");
}

}  // namespace

TControlPaths FindControlPaths(const char* RuntimeDir) {
    TControlPaths Paths;
    if (RuntimeDir != nullptr && *RuntimeDir != '\0' && IsPrivate(RuntimeDir)) {
        Paths.Directory = RuntimeDir;
    } else {
        Paths.Directory = "/tmp/nuvaro-shell-" + std::to_string(getuid());
        // EEXIST passes because an earlier run may have left the directory, but it says nothing
        // about owner or mode: hence the check below.
        if (mkdir(Paths.Directory.c_str(), 0700) != 0 && errno != EEXIST)
            throw std::runtime_error(SystemError(Paths.Directory, errno));
        CheckPrivate(Paths.Directory);
    }
    Paths.Socket = Paths.Directory + "/nuvaro-shell";
    Paths.Lock = Paths.Directory + "/nuvaro-shell.lock";
    return Paths;
}

TPlaceHelp PlaceHelp() {
    return {"$XDG_DATA_HOME/nuvaro (~/.local/share/nuvaro)",
            {{"XDG_RUNTIME_DIR",
              "where the control socket is when it is this user's own private folder; "
              "default: /tmp/nuvaro-shell-<uid>"},
             {"XDG_DATA_HOME", "holds the per-user folder; default: ~/.local/share"}}};
}

TInstanceLock::TInstanceLock(const std::string& Path) {
    const int File = open(Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (File < 0) throw std::runtime_error(SystemError(Path, errno));
    if (flock(File, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, as close may overwrite errno.
        const int Error = errno;
        close(File);
        // Held stays -1, so Acquired() is false and the destructor closes nothing.
        if (Error == EWOULDBLOCK) return;
        throw std::runtime_error(SystemError(Path, Error));
    }
    Held = File;
}

TInstanceLock::~TInstanceLock() {
    // Closing the descriptor releases the lock; the file itself stays.
    if (Held != -1) close(static_cast<int>(Held));
}

}  // namespace nuvaro
