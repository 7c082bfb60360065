#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace nuvaro {

// A log file open for reading while its writer appends to it, renames or deletes it: the
// platform's handle and the few calls the traffic log needs.
class TLogFile {
public:
    TLogFile() = default;
    ~TLogFile() { Close(); }
    TLogFile(const TLogFile&) = delete;
    TLogFile& operator=(const TLogFile&) = delete;

    // Opens Path read-only, without blocking on a FIFO; only a regular file is kept. Raises
    // EFOpenError "Cannot open file "<Path>". <the system's text>".
    void Open(const std::string& Path);
    void Close();
    bool IsOpen() const { return Handle != kNone; }

    // The file's size now; std::system_error "Cannot read "<Path>"" on failure.
    int64_t Size(const std::string& Path) const;

    // Reads up to Want bytes at Position into Buffer; 0 at the end. std::system_error on failure.
    size_t ReadAt(char* Buffer, size_t Want, int64_t Position, const std::string& Path) const;

    // When Path now names another regular file than the one open (the log was rotated), that one
    // is opened in its place and true returned; otherwise nothing changes.
    bool OpenIfReplaced(const std::string& Path);

private:
    static constexpr intptr_t kNone = -1;
    intptr_t Handle = kNone;  // a descriptor, or a Windows HANDLE
};

}  // namespace nuvaro
