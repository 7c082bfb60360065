#include <windows.h>

#include <system_error>

#include "config/Errors.h"
#include "config/SystemErrorWindows.h"
#include "daemonlog/LogFile.h"

namespace nuvaro {

namespace {

[[noreturn]] void ThrowSystemError(const char* What, const std::string& Path) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                            std::string(What) + " \"" + Path + "\"");
}

HANDLE Win(intptr_t Handle) {
    return reinterpret_cast<HANDLE>(Handle);
}

// The writer may go on appending, rename the file or delete it while it is open here.
HANDLE OpenShared(const std::string& Path) {
    return CreateFileA(Path.c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool SameFile(HANDLE A, HANDLE B) {
    BY_HANDLE_FILE_INFORMATION InfoA{};
    BY_HANDLE_FILE_INFORMATION InfoB{};
    if (!GetFileInformationByHandle(A, &InfoA) || !GetFileInformationByHandle(B, &InfoB))
        return true;
    return InfoA.dwVolumeSerialNumber == InfoB.dwVolumeSerialNumber &&
           InfoA.nFileIndexHigh == InfoB.nFileIndexHigh &&
           InfoA.nFileIndexLow == InfoB.nFileIndexLow;
}

}  // namespace

void TLogFile::Close() {
    if (Handle != kNone) CloseHandle(Win(Handle));
    Handle = kNone;
}

void TLogFile::Open(const std::string& Path) {
    Close();
    const HANDLE Opened = OpenShared(Path);
    if (Opened == INVALID_HANDLE_VALUE)
        throw EFOpenError(kCannotOpenFile, {Path, SystemErrorText(GetLastError())});
    // A pipe or a device of that name could block the shell; only a disk file is followed.
    if (GetFileType(Opened) != FILE_TYPE_DISK) {
        CloseHandle(Opened);
        throw EFOpenError(kCannotOpenFile, {Path, SystemErrorText(ERROR_INVALID_PARAMETER)});
    }
    Handle = reinterpret_cast<intptr_t>(Opened);
}

int64_t TLogFile::Size(const std::string& Path) const {
    LARGE_INTEGER Size{};
    if (!GetFileSizeEx(Win(Handle), &Size)) ThrowSystemError("Cannot read", Path);
    return Size.QuadPart;
}

size_t TLogFile::ReadAt(char* Buffer, size_t Want, int64_t Position,
                        const std::string& Path) const {
    OVERLAPPED At{};
    At.Offset = static_cast<DWORD>(Position);
    At.OffsetHigh = static_cast<DWORD>(Position >> 32);
    DWORD Got = 0;
    if (!ReadFile(Win(Handle), Buffer, static_cast<DWORD>(Want), &Got, &At)) {
        if (GetLastError() == ERROR_HANDLE_EOF) return 0;
        ThrowSystemError("Cannot read", Path);
    }
    return Got;
}

bool TLogFile::OpenIfReplaced(const std::string& Path) {
    const HANDLE Named = OpenShared(Path);
    if (Named == INVALID_HANDLE_VALUE) return false;
    if (GetFileType(Named) != FILE_TYPE_DISK || SameFile(Named, Win(Handle))) {
        CloseHandle(Named);
        return false;
    }
    Close();
    Handle = reinterpret_cast<intptr_t>(Named);
    return true;
}

}  // namespace nuvaro
