#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>
#include <sddl.h>

#include <string>
#include <utility>

#include "config/OwnFile.h"
#include "config/SystemErrorWindows.h"
#include "config/UserSidWindows.h"

namespace nuvaro {

namespace {

TOwnFile Refused(std::string Reason) {
    return {TOwnFile::EState::Refused, {}, std::move(Reason)};
}

class THandle {
public:
    explicit THandle(HANDLE Opened) : Handle(Opened) {}
    ~THandle() {
        if (Handle != INVALID_HANDLE_VALUE) CloseHandle(Handle);
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    HANDLE Handle;
};

// The owner of the open file as SID text; empty when the system does not tell it.
std::string OwnerSid(HANDLE File) {
    PSID Owner = nullptr;
    PSECURITY_DESCRIPTOR Descriptor = nullptr;
    if (GetSecurityInfo(File, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &Owner, nullptr, nullptr,
                        nullptr, &Descriptor) != ERROR_SUCCESS)
        return {};
    std::string Text;
    LPSTR SidText = nullptr;
    if (ConvertSidToStringSidA(Owner, &SidText)) {
        Text = SidText;
        LocalFree(SidText);
    }
    LocalFree(Descriptor);
    return Text;
}

}  // namespace

TOwnFile ReadOwnFile(const std::string& FileName, size_t MaxBytes) {
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, not what it points to, so that it is
    // seen and refused.
    const THandle File(CreateFileA(FileName.c_str(), GENERIC_READ | READ_CONTROL,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (File.Handle == INVALID_HANDLE_VALUE) {
        const DWORD Error = GetLastError();
        if (Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND) return {};
        return Refused(SystemErrorText(Error));
    }
    BY_HANDLE_FILE_INFORMATION Info{};
    if (!GetFileInformationByHandle(File.Handle, &Info))
        return Refused(SystemErrorText(GetLastError()));
    if (Info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return Refused("it is a symbolic link");
    if (GetFileType(File.Handle) != FILE_TYPE_DISK ||
        (Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return Refused("it is no regular file");
    // A system that tells no owner (Wine keeps none) leaves the name's other checks.
    const std::string Owner = OwnerSid(File.Handle);
    if (!Owner.empty() && Owner != CurrentUserSid()) return Refused("it belongs to another user");
    const uint64_t Size = (static_cast<uint64_t>(Info.nFileSizeHigh) << 32) | Info.nFileSizeLow;
    if (Size > MaxBytes) return Refused(TooLargeReason(Size));
    TOwnFile Result{TOwnFile::EState::Read, {}, {}};
    Result.Text.reserve(static_cast<size_t>(Size));
    char Buffer[65536];
    for (;;) {
        DWORD Got = 0;
        if (!ReadFile(File.Handle, Buffer, sizeof Buffer, &Got, nullptr))
            return Refused(SystemErrorText(GetLastError()));
        if (Got == 0) return Result;
        Result.Text.append(Buffer, Got);
        // Grown since it was looked at: what is read stays within the bound all the same.
        if (Result.Text.size() > MaxBytes) return Refused(TooLargeReason(Result.Text.size()));
    }
}

}  // namespace nuvaro
