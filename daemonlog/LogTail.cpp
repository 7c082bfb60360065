#include "daemonlog/LogTail.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace nuvaro {

namespace {

// Enough for any line the daemon writes; a longer one is shown by its end.
constexpr std::streamoff kTailBytes = 4096;

bool IsLineEnd(char C) {
    return C == '\n' || C == '\r';
}

}  // namespace

std::string DaemonLogPath(const std::string& ConfiguredLog) {
    return ConfiguredLog.empty() ? "client.log" : ConfiguredLog;
}

std::string LastLogLine(const std::string& Path) {
    // A FIFO or a device named as the log would block the reader or never end.
    std::error_code Error;
    if (!std::filesystem::is_regular_file(Path, Error)) return {};
    std::ifstream In(Path, std::ios::binary | std::ios::ate);
    if (!In) return {};
    const std::streamoff Size = In.tellg();
    if (Size <= 0) return {};
    const std::streamoff Start = std::max<std::streamoff>(0, Size - kTailBytes);
    std::string Tail(static_cast<size_t>(Size - Start), '\0');
    In.seekg(Start);
    In.read(Tail.data(), static_cast<std::streamsize>(Tail.size()));
    Tail.resize(static_cast<size_t>(In.gcount()));

    auto End = Tail.end();
    // Blank lines and trailing white space say nothing.
    while (End != Tail.begin() && (IsLineEnd(*(End - 1)) || *(End - 1) == ' ')) --End;
    auto Begin = std::find_if(std::make_reverse_iterator(End), Tail.rend(), IsLineEnd).base();
    return std::string(Begin, End);
}

}  // namespace nuvaro
