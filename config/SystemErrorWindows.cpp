/*
 * Turns Windows error codes and file names into text fit for messages. Both functions fall back to
 * something printable when the system call fails, so callers get no separate error.
 */
#include "config/SystemErrorWindows.h"

#include <windows.h>

#include <vector>

namespace nuvaro {

std::string SystemErrorText(unsigned long Code) {
    char* Buffer = nullptr;
    const DWORD Length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, Code, 0, reinterpret_cast<char*>(&Buffer), 0, nullptr);
    std::string Text =
        Length == 0 ? "System error " + std::to_string(Code) : std::string(Buffer, Length);
    LocalFree(Buffer);
    // "Access is denied.\r\n" becomes "Access is denied"; the cast keeps bytes above 127 from
    // comparing as negative and being stripped.
    while (!Text.empty() && (static_cast<unsigned char>(Text.back()) <= ' ' || Text.back() == '.'))
        Text.pop_back();
    return Text;
}

std::string FullPathName(const std::string& FileName) {
    const DWORD Needed = GetFullPathNameA(FileName.c_str(), 0, nullptr, nullptr);
    if (Needed == 0) return FileName;
    std::vector<char> Buffer(Needed);
    const DWORD Length = GetFullPathNameA(FileName.c_str(), Needed, Buffer.data(), nullptr);
    // A successful call returns the length without the terminating NUL, hence less than Needed.
    if (Length == 0 || Length >= Needed) return FileName;
    return std::string(Buffer.data(), Length);
}

}  // namespace nuvaro
