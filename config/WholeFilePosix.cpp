/*
 * Opens a file, checks through the descriptor that it is a regular one, then reads until the end.
 * Each failure after the open closes the descriptor before raising, since no destructor does it.
 */
#include "config/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "config/Errors.h"

namespace nuvaro {

namespace {

std::string FullPath(const std::string& FileName) {
    std::error_code Ignored;
    // Normalised as text only: "a/../b" becomes "b" under the current folder, without consulting
    // links. If no absolute path can be formed, the name is used as given.
    auto Path = std::filesystem::absolute(FileName, Ignored);
    return Path.empty() ? FileName : Path.lexically_normal().string();
}

[[noreturn]] void OpenError(const std::string& FileName, const std::string& Reason) {
    throw EFOpenError(kCannotOpenFile, {FullPath(FileName), Reason});
}

[[noreturn]] void OpenError(const std::string& FileName, int Error) {
    OpenError(FileName, std::string(std::strerror(Error)));
}

}  // namespace

// Non-blocking, so that a FIFO of that name cannot hang the caller in open(); only a regular
// file is read.
std::string ReadWholeFile(const std::string& FileName) {
    const int Fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (Fd < 0) OpenError(FileName, errno);
    struct stat Status {};
    if (::fstat(Fd, &Status) != 0) {
        // Saved first, because close may change errno.
        const int Error = errno;
        ::close(Fd);
        OpenError(FileName, Error);
    }
    // Checked on the open descriptor, so the answer concerns the very file that is read.
    if (!S_ISREG(Status.st_mode)) {
        ::close(Fd);
        if (S_ISDIR(Status.st_mode)) OpenError(FileName, EISDIR);
        OpenError(FileName, "Not a regular file");
    }
    std::string Bytes;
    char Buffer[65536];
    for (;;) {
        const ssize_t Got = ::read(Fd, Buffer, sizeof Buffer);
        if (Got < 0) {
            // A signal interrupted the read before any data came; it is simply repeated.
            if (errno == EINTR) continue;
            const int Error = errno;
            ::close(Fd);
            OpenError(FileName, Error);
        }
        if (Got == 0) break;
        Bytes.append(Buffer, static_cast<size_t>(Got));
    }
    ::close(Fd);
    return Bytes;
}

}  // namespace nuvaro
