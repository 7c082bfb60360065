#include "config/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "config/Errors.h"
#include "config/TempName.h"

namespace nuvaro {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void CreateError(const fs::path& Path, int Error) {
    throw EFCreateError(kCannotCreateFile, {Path.string(), std::strerror(Error)});
}

// A save killed before it could clean up leaves its named copy (often the whole file, passwords
// and all); the next save removes such copies of this target, and only those that are ours.
void SweepLeftovers(const fs::path& Target) {
    const std::string Prefix = TempPrefix(Target.filename().string());
    std::error_code Error;
    for (fs::directory_iterator It(Target.parent_path(), Error), End; !Error && It != End;
         It.increment(Error)) {
        const fs::path& Entry = It->path();
        if (!IsTempName(Entry.filename().string(), Prefix)) continue;
        struct stat Status {};
        if (::lstat(Entry.c_str(), &Status) != 0) continue;
        if (S_ISREG(Status.st_mode) && Status.st_uid == ::geteuid()) ::unlink(Entry.c_str());
    }
}

// Gives the anonymous file behind Fd the name Name; returns 0 or the errno of the failure.
int LinkDescriptor(int Fd, const std::string& Name) {
    const std::string Proc = "/proc/self/fd/" + std::to_string(Fd);
    if (::linkat(AT_FDCWD, Proc.c_str(), AT_FDCWD, Name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    // Without /proc the descriptor itself can be linked by a process that may do so (root).
    if (::linkat(Fd, "", AT_FDCWD, Name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    return errno;
}

// The new content before it replaces the target. It has no name while it is written, so a save
// killed meanwhile leaves nothing; it gets a name only for the rename at the end. Where the file
// system has no anonymous files, it is a named file from the start, removed on every way out but
// a kill.
class TTempFile {
public:
    explicit TTempFile(const fs::path& Target)
        : Dir(Target.parent_path()), Prefix(TempPrefix(Target.filename().string())) {
        Fd = ::open(Dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (Fd >= 0) return;
        if (errno != EOPNOTSUPP && errno != EISDIR) CreateError(Target, errno);
        std::string Pattern = (Dir / (Prefix + "XXXXXX")).string();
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

    // Closes the written file and puts it in the target's place.
    void Commit(const fs::path& Target) {
        if (Path.empty()) Link(Target);
        const int Closed = ::close(Fd);
        Fd = -1;
        if (Closed != 0) throw EWriteError(kStreamWriteError, {});
        if (::rename(Path.c_str(), Target.c_str()) != 0) CreateError(Target, errno);
        // The file now lives under the target's name: nothing to remove any more.
        Path.clear();
    }

    int Fd = -1;

private:
    void Link(const fs::path& Target) {
        std::random_device Seed;
        std::uniform_int_distribution<size_t> Pick(0, kNameLetters.size() - 1);
        int Error = EEXIST;
        for (int Try = 0; Try < 100 && Error == EEXIST; ++Try) {
            std::string Name = (Dir / Prefix).string();
            for (size_t I = 0; I < kRandomLength; ++I) Name += kNameLetters[Pick(Seed)];
            Error = LinkDescriptor(Fd, Name);
            if (Error == 0) Path = std::move(Name);
        }
        if (Error != 0) CreateError(Target, Error);
    }

    fs::path Dir;
    std::string Prefix;
    std::string Path;
};

void WriteAll(int Fd, const std::string& Bytes) {
    size_t Done = 0;
    while (Done < Bytes.size()) {
        const ssize_t Wrote = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
        if (Wrote < 0 && errno == EINTR) continue;
        if (Wrote <= 0) throw EWriteError(kStreamWriteError, {});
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
    std::error_code NoPath;
    const fs::path Path = fs::absolute(FileName, NoPath).lexically_normal();

    // A symbolic link is replaced, never followed. Any other entry must be writable as it
    // stands: a file we could not have written in place is not silently replaced either.
    struct stat Existing {};
    const bool Exists = ::lstat(Path.c_str(), &Existing) == 0;
    const bool IsLink = Exists && S_ISLNK(Existing.st_mode);
    if (Exists && !IsLink) {
        const int Probe =
            ::open(Path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
        if (Probe < 0) CreateError(Path, errno);
        ::close(Probe);
    }

    SweepLeftovers(Path);
    TTempFile Temp(Path);
    if (::fchmod(Temp.Fd, 0600) != 0) CreateError(Path, errno);
    if (Exists && !IsLink && (Existing.st_uid != ::geteuid() || Existing.st_gid != ::getegid())) {
        // Keep the owner where we may (root editing a user's file); failing that is harmless.
        [[maybe_unused]] int Ignored = ::fchown(Temp.Fd, Existing.st_uid, Existing.st_gid);
    }
    WriteAll(Temp.Fd, Bytes);
    if (::fsync(Temp.Fd) != 0) throw EWriteError(kStreamWriteError, {});
    Temp.Commit(Path);
    SyncDirectory(Path.parent_path());
}

}  // namespace nuvaro
