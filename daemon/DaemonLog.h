#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace nuvaro {

// Bytes relayed on one connection (raw) and what zlib deflate makes of them (compressed). In is
// towards the user, Out towards the origin.
struct TTrafficCounts {
    uint64_t CompIn = 0;
    uint64_t CompOut = 0;
    uint64_t RawIn = 0;
    uint64_t RawOut = 0;
};

// "[dd/mm/yy hh:mm:ss]" in local time.
std::string FormatStamp(std::time_t Time);

// Keeps the log's field separator and line structure intact: ':', '%' and control bytes become
// %XX, everything else is kept byte for byte.
std::string EscapeAcctField(std::string_view Field);

// "[dd/mm/yy hh:mm:ss] ACCT: login:host:compIn:compOut:rawIn:rawOut" followed by LF.
std::string FormatAcctLine(std::time_t Time, std::string_view Login, std::string_view Host,
                           const TTrafficCounts& Counts);

// The daemon's log, opened for appending. Every line goes out in a single write on a descriptor
// (a handle on Windows) that only appends, so a process killed at any moment leaves only whole
// lines behind.
class TDaemonLog {
public:
    // Raises std::system_error when the file cannot be opened.
    explicit TDaemonLog(const std::string& Path);
    ~TDaemonLog();
    TDaemonLog(const TDaemonLog&) = delete;
    TDaemonLog& operator=(const TDaemonLog&) = delete;

    // "[stamp] Text" followed by LF.
    void Line(std::string_view Text);
    void Acct(std::string_view Login, std::string_view Host, const TTrafficCounts& Counts);

private:
    void Write(const std::string& Bytes);

    intptr_t Fd = -1;  // a descriptor, or a Windows HANDLE
};

}  // namespace nuvaro
