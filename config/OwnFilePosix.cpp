#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "config/OwnFile.h"

namespace nuvaro {

namespace {

TOwnFile Refused(std::string Reason) {
    return {TOwnFile::EState::Refused, {}, std::move(Reason)};
}

class TFd {
public:
    explicit TFd(int Opened) : Fd(Opened) {}
    ~TFd() {
        if (Fd >= 0) ::close(Fd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Fd;
};

}  // namespace

TOwnFile ReadOwnFile(const std::string& FileName, size_t MaxBytes) {
    // O_NOFOLLOW: a symbolic link at the name is not opened (ELOOP); O_NONBLOCK: a FIFO cannot
    // hang the open.
    const TFd File(
        ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (File.Fd < 0) {
        if (errno == ENOENT) return {};
        if (errno == ELOOP) return Refused("it is a symbolic link");
        return Refused(std::strerror(errno));
    }
    struct stat Status {};
    if (::fstat(File.Fd, &Status) != 0) return Refused(std::strerror(errno));
    if (!S_ISREG(Status.st_mode)) return Refused("it is no regular file");
    if (Status.st_uid != ::geteuid()) return Refused("it belongs to another user");
    const auto Size = static_cast<uint64_t>(Status.st_size);
    if (Size > MaxBytes) return Refused(TooLargeReason(Size));
    TOwnFile Result{TOwnFile::EState::Read, {}, {}};
    Result.Text.reserve(static_cast<size_t>(Size));
    char Buffer[65536];
    for (;;) {
        const ssize_t Got = ::read(File.Fd, Buffer, sizeof Buffer);
        if (Got < 0 && errno == EINTR) continue;
        if (Got < 0) return Refused(std::strerror(errno));
        if (Got == 0) return Result;
        Result.Text.append(Buffer, static_cast<size_t>(Got));
        // Grown since it was looked at: what is read stays within the bound all the same.
        if (Result.Text.size() > MaxBytes) return Refused(TooLargeReason(Result.Text.size()));
    }
}

}  // namespace nuvaro
