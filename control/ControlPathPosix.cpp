/*
 * Picks the folders where the shell's control socket and lock file can live, and holds the lock
 * that marks a running instance. FindControlPaths tries three candidates in order of preference:
 * the runtime directory, a per-user folder under TempRoot and a folder under the state home. Each
 * goes through Check, which returns a reason for refusal or an empty string. Refusals are gathered
 * so that the exception thrown when no place is left can name them.
 */
#include "control/ControlPath.h"

#include <QtGlobal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "user/WorkFolder.h"

namespace nuvaro {

namespace {

std::string SystemError(const std::string& What, int Error) {
    return What + ": " + std::strerror(Error);
}

TControlPaths PathsIn(const std::string& Directory) {
    return {Directory, Directory + "/nuvaro-shell", Directory + "/nuvaro-shell.lock"};
}

// A place the control channel may take.
struct TPlace {
    std::string Directory;  // empty when the place has no name
    std::string Problem;    // why it has none
    bool Make;              // the directory and its missing parents are created
    std::string Guard;      // a parent whose writers could move the directory away; checked too
};

// Another user could have created the directory first, or be allowed into it; it is only used
// when it is ours and closed to everyone else.
bool IsPrivate(const struct stat& Info) {
    // Any group or other permission bit disqualifies: 0700 & 077 is 0 and passes, 0750 & 077 is
    // 050 and fails.
    return S_ISDIR(Info.st_mode) && Info.st_uid == getuid() && (Info.st_mode & 077) == 0;
}

// Why the place cannot hold the channel; empty when it can. Create: a missing directory is made.
std::string Check(const TPlace& Place, bool Create) {
    if (Place.Directory.empty()) return Place.Problem;
    const std::string Socket = PathsIn(Place.Directory).Socket;
    // sun_path must also hold the terminating NUL, so a path of exactly its size is refused: with
    // 108 bytes, 107 is the longest that fits.
    if (Socket.size() >= sizeof(sockaddr_un::sun_path))
        return Socket + " is too long for a socket (" + std::to_string(Socket.size()) +
               " bytes, at most " + std::to_string(sizeof(sockaddr_un::sun_path) - 1) + ")";
    if (Create && Place.Make) {
        try {
            MakePrivateFolder(Place.Directory);
        } catch (const std::exception& Error) {
            return Error.what();
        }
    }
    struct stat Info {};
    // Checked after the creation step, which may have just made this parent. Others may read it
    // but not write: 0755 passes, 0775 does not.
    if (!Place.Guard.empty()) {
        if (stat(Place.Guard.c_str(), &Info) != 0) return SystemError(Place.Guard, errno);
        if (Info.st_uid != getuid() || (Info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            return Place.Guard + " is not a folder of this user closed to the writes of others";
    }
    // lstat does not follow a symbolic link, so a link standing in for the directory fails the
    // S_ISDIR test in IsPrivate.
    if (lstat(Place.Directory.c_str(), &Info) != 0) return SystemError(Place.Directory, errno);
    if (!IsPrivate(Info)) return Place.Directory + " is not a private folder of this user";
    return {};
}

TPlace RuntimePlace(const TEnvFn& GetEnv) {
    const char* Runtime = GetEnv("XDG_RUNTIME_DIR");
    if (Runtime == nullptr || *Runtime == '\0')
        return {"", "XDG_RUNTIME_DIR is not set", false, ""};
    return {Runtime, "", false, ""};
}

TPlace StatePlace(const TEnvFn& GetEnv) {
    // A failure to find the state home becomes this place's Problem, so the other candidates can
    // still be used.
    try {
        const std::string Home = StateHome(GetEnv);
        return {Home + "/nuvaro", "", true, Home};
    } catch (const std::exception& Error) {
        return {"", Error.what(), false, ""};
    }
}

}  // namespace

std::vector<TControlPaths> FindControlPaths(const TEnvFn& GetEnv, const std::string& TempRoot) {
    const TPlace Places[] = {
        RuntimePlace(GetEnv),
        {TempRoot + "/nuvaro-shell-" + std::to_string(getuid()), "", true, ""},
        StatePlace(GetEnv),
    };
    std::vector<TControlPaths> Found;
    std::string Problems;
    for (const TPlace& Place : Places) {
        // Folders are created only until one place is found. Later candidates are still listed,
        // but only if they already exist and pass.
        const std::string Problem = Check(Place, Found.empty());
        if (Problem.empty()) {
            Found.push_back(PathsIn(Place.Directory));
            // A usable runtime directory is the sole result; otherwise the temporary and the state
            // folder may both be returned, in that order.
            if (&Place == &Places[0]) break;
        } else if (Found.empty()) {
            Problems += (Problems.empty() ? "" : "; ") + Problem;
        }
    }
    if (Found.empty())
        throw TNoControlPlace("no place for the control channel that only this user can take: " +
                              Problems);
    return Found;
}

// QT_TRANSLATE_NOOP only marks the texts for translation under "Help"; they are returned
// untranslated.
TPlaceHelp PlaceHelp() {
    return {"$XDG_DATA_HOME/nuvaro (~/.local/share/nuvaro)",
            {{"XDG_RUNTIME_DIR",
              QT_TRANSLATE_NOOP("Help",
                                "where the control socket is when it is this user's own private "
                                "folder; else /tmp/nuvaro-shell-<uid> when that is, else "
                                "$XDG_STATE_HOME/nuvaro")},
             {"XDG_DATA_HOME",
              QT_TRANSLATE_NOOP("Help", "holds the per-user folder; default: ~/.local/share")},
             {"XDG_STATE_HOME", QT_TRANSLATE_NOOP("Help",
                                                  "holds the control socket's last place; "
                                                  "default: ~/.local/state")}}};
}

TInstanceLock::TInstanceLock(const std::string& Path) {
    // O_CLOEXEC matters for the lock: a program started by the shell would otherwise inherit the
    // descriptor and keep the lock after the shell ends. O_NOFOLLOW makes the open fail on a
    // symbolic link.
    const int File = open(Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (File < 0) throw std::runtime_error(SystemError(Path, errno));
    if (flock(File, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may overwrite errno.
        const int Error = errno;
        close(File);
        // Another holder is not an error: the constructor returns normally and Held keeps its
        // initial value.
        if (Error == EWOULDBLOCK) return;
        throw std::runtime_error(SystemError(Path, Error));
    }
    Held = File;
}

TInstanceLock::~TInstanceLock() {
    // Closing the descriptor releases the lock; the lock file stays on disk.
    if (Held != -1) close(static_cast<int>(Held));
}

}  // namespace nuvaro
