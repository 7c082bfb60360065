#include "config/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "config/Errors.h"

namespace nuvaro {

namespace fs = std::filesystem;

namespace {

// The file a write would land in: symbolic links are followed, also to a file not yet there.
fs::path Target(const std::string& FileName) {
    std::error_code Error;
    fs::path Path = fs::absolute(FileName, Error).lexically_normal();
    for (int Hop = 0; Hop < 40 && fs::is_symlink(fs::symlink_status(Path, Error)); ++Hop) {
        const fs::path Link = fs::read_symlink(Path, Error);
        if (Error) break;
        Path = (Path.parent_path() / Link).lexically_normal();
    }
    return Path;
}

[[noreturn]] void CreateError(const fs::path& Path, int Error) {
    throw EFCreateError("Cannot create file \"" + Path.string() + "\". " + std::strerror(Error));
}

class TTempFile {
public:
    explicit TTempFile(const fs::path& Target) {
        const std::string Base = Target.filename().string();
        std::string Pattern = (Target.parent_path() / ("." + Base + ".XXXXXX")).string();
        std::vector<char> Name(Pattern.begin(), Pattern.end());
        Name.push_back('\0');
        Fd = ::mkostemp(Name.data(), O_CLOEXEC);
        if (Fd < 0) CreateError(Target, errno);
        Path.assign(Name.data());
    }
    ~TTempFile() {
        if (Fd >= 0) ::close(Fd);
        if (!Path.empty()) ::unlink(Path.c_str());
    }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;

    // The file now lives under another name: nothing to remove any more.
    void Release() { Path.clear(); }

    int Fd = -1;
    std::string Path;
};

void WriteAll(int Fd, const std::string& Bytes) {
    size_t Done = 0;
    while (Done < Bytes.size()) {
        const ssize_t Wrote = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
        if (Wrote < 0 && errno == EINTR) continue;
        if (Wrote <= 0) throw EWriteError("Stream write error");
        Done += static_cast<size_t>(Wrote);
    }
}

void SyncDirectory(const fs::path& Dir) {
    const int Fd = ::open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd < 0) return;
    ::fsync(Fd);
    ::close(Fd);
}

}  // namespace

void ReplaceFileAtomically(const std::string& FileName, const std::string& Bytes) {
    const fs::path Path = Target(FileName);

    // The target must be writable as it stands: a file we could not have written in place is
    // not silently replaced either.
    mode_t Mode = 0600;
    struct stat Existing {};
    const bool Exists = ::stat(Path.c_str(), &Existing) == 0;
    if (Exists) {
        const int Probe = ::open(Path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (Probe < 0) CreateError(Path, errno);
        ::close(Probe);
        Mode = Existing.st_mode & 07777;
    }

    TTempFile Temp(Path);
    if (::fchmod(Temp.Fd, Mode) != 0) CreateError(Path, errno);
    if (Exists && (Existing.st_uid != ::geteuid() || Existing.st_gid != ::getegid())) {
        // Keep the owner where we may (root editing a user's file); failing that is harmless.
        [[maybe_unused]] int Ignored = ::fchown(Temp.Fd, Existing.st_uid, Existing.st_gid);
    }
    WriteAll(Temp.Fd, Bytes);
    if (::fsync(Temp.Fd) != 0) throw EWriteError("Stream write error");
    if (::close(Temp.Fd) != 0) {
        Temp.Fd = -1;
        throw EWriteError("Stream write error");
    }
    Temp.Fd = -1;
    if (::rename(Temp.Path.c_str(), Path.c_str()) != 0) CreateError(Path, errno);
    Temp.Release();
    SyncDirectory(Path.parent_path());
}

}  // namespace nuvaro
