#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "config/Errors.h"
#include "daemonlog/LogFile.h"

namespace nuvaro {

namespace {

[[noreturn]] void ThrowSystemError(const char* What, const std::string& Path) {
    throw std::system_error(errno, std::generic_category(),
                            std::string(What) + " \"" + Path + "\"");
}

int Fd(intptr_t Handle) {
    return static_cast<int>(Handle);
}

}  // namespace

void TLogFile::Close() {
    if (Handle != kNone) ::close(Fd(Handle));
    Handle = kNone;
}

void TLogFile::Open(const std::string& Path) {
    Close();
    // Non-blocking, so that a FIFO of that name cannot hang the shell; only a file is followed.
    const int NewFd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (NewFd < 0) {
        const int Code = errno;
        throw EFOpenError(kCannotOpenFile, {Path, std::strerror(Code)});
    }
    struct stat Status {};
    if (::fstat(NewFd, &Status) != 0 || !S_ISREG(Status.st_mode)) {
        const int Code = S_ISDIR(Status.st_mode) ? EISDIR : EINVAL;
        ::close(NewFd);
        throw EFOpenError(kCannotOpenFile, {Path, std::strerror(Code)});
    }
    Handle = NewFd;
}

int64_t TLogFile::Size(const std::string& Path) const {
    struct stat Status {};
    if (::fstat(Fd(Handle), &Status) != 0) ThrowSystemError("Cannot read", Path);
    return Status.st_size;
}

size_t TLogFile::ReadAt(char* Buffer, size_t Want, int64_t Position,
                        const std::string& Path) const {
    for (;;) {
        const ssize_t Got = ::pread(Fd(Handle), Buffer, Want, Position);
        if (Got < 0 && errno == EINTR) continue;
        if (Got < 0) ThrowSystemError("Cannot read", Path);
        return static_cast<size_t>(Got);
    }
}

bool TLogFile::OpenIfReplaced(const std::string& Path) {
    struct stat Named {};
    struct stat Followed {};
    if (::stat(Path.c_str(), &Named) != 0 || ::fstat(Fd(Handle), &Followed) != 0) return false;
    if (Named.st_dev == Followed.st_dev && Named.st_ino == Followed.st_ino) return false;
    if (!S_ISREG(Named.st_mode)) return false;
    const int NewFd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (NewFd < 0) return false;
    // The name may have changed again since the check above.
    if (::fstat(NewFd, &Named) != 0 || !S_ISREG(Named.st_mode)) {
        ::close(NewFd);
        return false;
    }
    Close();
    Handle = NewFd;
    return true;
}

}  // namespace nuvaro
