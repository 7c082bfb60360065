#include <windows.h>

#include <sddl.h>

#include <algorithm>
#include <random>

#include "config/AtomicFile.h"
#include "config/Errors.h"
#include "config/SystemErrorWindows.h"
#include "config/TempName.h"
#include "config/UserSidWindows.h"

namespace nuvaro {

namespace {

[[noreturn]] void CreateError(const std::string& Path, DWORD Error) {
    throw EFCreateError(kCannotCreateFile, {Path, SystemErrorText(Error)});
}

struct TSplitPath {
    std::string Dir;  // with its trailing backslash
    std::string Name;
};

TSplitPath Split(const std::string& Path) {
    const size_t Slash = Path.find_last_of("\\/");
    if (Slash == std::string::npos) return {"", Path};
    return {Path.substr(0, Slash + 1), Path.substr(Slash + 1)};
}

// A save killed before it could clean up leaves its named copy (often the whole file, passwords
// and all); the next save removes such copies of this target. The folder is the user's own, so
// whatever matches the name is a copy a save of this user left.
void SweepLeftovers(const TSplitPath& Target) {
    const std::string Prefix = TempPrefix(Target.Name);
    WIN32_FIND_DATAA Found{};
    const HANDLE Search = FindFirstFileA((Target.Dir + Prefix + "*").c_str(), &Found);
    if (Search == INVALID_HANDLE_VALUE) return;
    do {
        if ((Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        if (IsTempName(Found.cFileName, Prefix))
            DeleteFileA((Target.Dir + Found.cFileName).c_str());
    } while (FindNextFileA(Search, &Found));
    FindClose(Search);
}

// The file holds passwords: its access list names the user alone and inherits nothing from the
// folder, as mode 0600 does on Linux. A move keeps it.
class TUserOnly {
public:
    explicit TUserOnly(const std::string& Target) {
        const std::string Sddl = "D:P(A;;FA;;;" + CurrentUserSid() + ")";
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(Sddl.c_str(), SDDL_REVISION_1,
                                                                  &Descriptor, nullptr))
            CreateError(Target, GetLastError());
        Attributes.nLength = sizeof Attributes;
        Attributes.lpSecurityDescriptor = Descriptor;
        Attributes.bInheritHandle = FALSE;
    }
    ~TUserOnly() { LocalFree(Descriptor); }
    TUserOnly(const TUserOnly&) = delete;
    TUserOnly& operator=(const TUserOnly&) = delete;

    SECURITY_ATTRIBUTES* Get() { return &Attributes; }

private:
    PSECURITY_DESCRIPTOR Descriptor = nullptr;
    SECURITY_ATTRIBUTES Attributes{};
};

// The new content before it replaces the target: a new file beside it, removed on every way out
// but a kill.
class TTempFile {
public:
    explicit TTempFile(const std::string& Target) {
        const TSplitPath Parts = Split(Target);
        TUserOnly Access(Target);
        std::random_device Seed;
        std::uniform_int_distribution<size_t> Pick(0, kNameLetters.size() - 1);
        DWORD Error = ERROR_FILE_EXISTS;
        for (int Try = 0; Try < 100 && Error == ERROR_FILE_EXISTS; ++Try) {
            std::string Name = Parts.Dir + TempPrefix(Parts.Name);
            for (size_t I = 0; I < kRandomLength; ++I) Name += kNameLetters[Pick(Seed)];
            Handle = CreateFileA(Name.c_str(), GENERIC_WRITE, 0, Access.Get(), CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
            if (Handle != INVALID_HANDLE_VALUE) {
                Path = std::move(Name);
                return;
            }
            Error = GetLastError();
        }
        CreateError(Target, Error);
    }
    ~TTempFile() {
        if (Handle != INVALID_HANDLE_VALUE) CloseHandle(Handle);
        if (!Path.empty()) DeleteFileA(Path.c_str());
    }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;

    void Write(const std::string& Bytes) {
        size_t Done = 0;
        while (Done < Bytes.size()) {
            const DWORD Want = static_cast<DWORD>(std::min<size_t>(Bytes.size() - Done, 1 << 20));
            DWORD Wrote = 0;
            if (!WriteFile(Handle, Bytes.data() + Done, Want, &Wrote, nullptr) || Wrote == 0)
                throw EWriteError(kStreamWriteError, {});
            Done += Wrote;
        }
        if (!FlushFileBuffers(Handle)) throw EWriteError(kStreamWriteError, {});
    }

    // Closes the written file and puts it in the target's place.
    void Commit(const std::string& Target) {
        const BOOL Closed = CloseHandle(Handle);
        Handle = INVALID_HANDLE_VALUE;
        if (!Closed) throw EWriteError(kStreamWriteError, {});
        if (!MoveFileExA(Path.c_str(), Target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            CreateError(Target, GetLastError());
        // The file now lives under the target's name: nothing to remove any more.
        Path.clear();
    }

private:
    HANDLE Handle = INVALID_HANDLE_VALUE;
    std::string Path;
};

}  // namespace

void ReplaceFileAtomically(const std::string& FileName, const std::string& Bytes) {
    const std::string Path = FullPathName(FileName);

    // The target must be writable as it stands (not read-only, not held open by a program that
    // shares no writing): a file we could not have written in place is not replaced either.
    const DWORD Attributes = GetFileAttributesA(Path.c_str());
    if (Attributes != INVALID_FILE_ATTRIBUTES) {
        // Checked outright: where the file system would let the writer in anyway (Wine run as
        // root), Windows' rule for read-only files still holds.
        if ((Attributes & FILE_ATTRIBUTE_READONLY) != 0) CreateError(Path, ERROR_ACCESS_DENIED);
        const HANDLE Probe = CreateFileA(Path.c_str(), GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (Probe == INVALID_HANDLE_VALUE) CreateError(Path, GetLastError());
        CloseHandle(Probe);
    }

    SweepLeftovers(Split(Path));
    TTempFile Temp(Path);
    Temp.Write(Bytes);
    Temp.Commit(Path);
}

}  // namespace nuvaro
