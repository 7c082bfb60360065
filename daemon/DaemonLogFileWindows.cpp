#include <windows.h>

#include <system_error>

#include "daemon/DaemonLog.h"

namespace nuvaro {

namespace {

HANDLE Win(intptr_t Handle) {
    return reinterpret_cast<HANDLE>(Handle);
}

}  // namespace

// Append-only access makes every write land at the end of the file, as O_APPEND does; the shell
// may read the log, and rename or delete it, meanwhile.
TDaemonLog::TDaemonLog(const std::string& Path) {
    const HANDLE Opened = CreateFileA(Path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Opened == INVALID_HANDLE_VALUE)
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                "cannot open " + Path);
    Fd = reinterpret_cast<intptr_t>(Opened);
}

TDaemonLog::~TDaemonLog() {
    CloseHandle(Win(Fd));
}

// One call per line. A short write (a full disk) is not completed by a second call, which
// another writer's line could split.
void TDaemonLog::Write(const std::string& Bytes) {
    DWORD Wrote = 0;
    WriteFile(Win(Fd), Bytes.data(), static_cast<DWORD>(Bytes.size()), &Wrote, nullptr);
}

}  // namespace nuvaro
