#include <windows.h>

#include "config/Errors.h"
#include "config/SystemErrorWindows.h"
#include "config/WholeFile.h"

namespace nuvaro {

namespace {

[[noreturn]] void OpenError(const std::string& FileName, const std::string& Reason) {
    throw EFOpenError(kCannotOpenFile, {FullPathName(FileName), Reason});
}

class THandle {
public:
    explicit THandle(HANDLE Opened) : Handle(Opened) {}
    ~THandle() { CloseHandle(Handle); }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    HANDLE Handle;
};

}  // namespace

// Others may go on reading and writing the file meanwhile, as they may on Linux. A pipe or a
// device of that name is not read from: only a disk file is.
std::string ReadWholeFile(const std::string& FileName) {
    const HANDLE Opened = CreateFileA(FileName.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Opened == INVALID_HANDLE_VALUE) OpenError(FileName, SystemErrorText(GetLastError()));
    const THandle File(Opened);
    if (GetFileType(File.Handle) != FILE_TYPE_DISK) OpenError(FileName, "Not a regular file");
    std::string Bytes;
    char Buffer[65536];
    for (;;) {
        DWORD Got = 0;
        if (!ReadFile(File.Handle, Buffer, sizeof Buffer, &Got, nullptr))
            OpenError(FileName, SystemErrorText(GetLastError()));
        if (Got == 0) break;
        Bytes.append(Buffer, Got);
    }
    return Bytes;
}

}  // namespace nuvaro
