#include "daemonlog/LogFileFingerprint.h"

#include <algorithm>
#include <cstring>

namespace nuvaro {

namespace {

// Longer than any line the daemon writes, so that the tail holds a whole line with its time.
constexpr size_t kFingerprintBytes = 256;

// Up to Want bytes of File at Position; fewer only at the file's end.
std::string ReadUpTo(const TLogFile& File, size_t Want, int64_t Position, const std::string& Path) {
    std::string Bytes(Want, '\0');
    size_t Got = 0;
    while (Got < Want) {
        const size_t Now =
            File.ReadAt(Bytes.data() + Got, Want - Got, Position + static_cast<int64_t>(Got), Path);
        if (Now == 0) break;
        Got += Now;
    }
    Bytes.resize(Got);
    return Bytes;
}

// Whether File holds Expected (at most kFingerprintBytes) at Position, read into a buffer of its
// own: a pass checks this for every block it reads.
bool Holds(const TLogFile& File, std::string_view Expected, int64_t Position,
           const std::string& Path) {
    char Bytes[kFingerprintBytes];
    size_t Got = 0;
    while (Got < Expected.size()) {
        const size_t Now = File.ReadAt(Bytes + Got, Expected.size() - Got,
                                       Position + static_cast<int64_t>(Got), Path);
        // A file cut below Position reads short here, and so does not match.
        if (Now == 0) return false;
        Got += Now;
    }
    return std::memcmp(Bytes, Expected.data(), Expected.size()) == 0;
}

}  // namespace

void TLogFileFingerprint::Clear() {
    Head.clear();
    Tail.clear();
}

void TLogFileFingerprint::Add(std::string_view Bytes, int64_t Offset) {
    if (Head.size() < kFingerprintBytes && static_cast<int64_t>(Head.size()) == Offset)
        Head.append(Bytes.substr(0, kFingerprintBytes - Head.size()));
    if (Bytes.size() >= kFingerprintBytes) {
        Tail.assign(Bytes.substr(Bytes.size() - kFingerprintBytes));
        return;
    }
    Tail.append(Bytes);
    if (Tail.size() > kFingerprintBytes) Tail.erase(0, Tail.size() - kFingerprintBytes);
}

void TLogFileFingerprint::Take(const TLogFile& File, int64_t Position, const std::string& Path) {
    const auto Want = static_cast<size_t>(std::min<int64_t>(Position, kFingerprintBytes));
    Head = ReadUpTo(File, Want, 0, Path);
    Tail = ReadUpTo(File, Want, Position - static_cast<int64_t>(Want), Path);
}

bool TLogFileFingerprint::Matches(const TLogFile& File, int64_t Position,
                                  const std::string& Path) const {
    return Holds(File, Head, 0, Path) &&
           Holds(File, Tail, Position - static_cast<int64_t>(Tail.size()), Path);
}

}  // namespace nuvaro
