#include "info/TrafficLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "config/Errors.h"
#include "info/TrafficLine.h"

namespace nuvaro {

namespace {

constexpr size_t BlockSize = 64 * 1024;
// The daemon's lines are short; a longer one is no accounting line and is skipped, so that a log
// without line feeds cannot make the shell hold it in memory.
constexpr size_t MaxLineLength = 1024 * 1024;

int64_t SaturatingAdd(int64_t A, int64_t B) {
    int64_t Sum = 0;
    if (!__builtin_add_overflow(A, B, &Sum)) return Sum;
    return B > 0 ? INT64_MAX : INT64_MIN;
}

[[noreturn]] void ThrowSystemError(const char* What, const std::string& Path) {
    throw std::system_error(errno, std::generic_category(),
                            std::string(What) + " \"" + Path + "\"");
}

}  // namespace

TTrafficLog::~TTrafficLog() {
    CloseFile();
}

void TTrafficLog::CloseFile() {
    if (Fd >= 0) ::close(Fd);
    Fd = -1;
}

void TTrafficLog::Open(const std::string& Path) {
    CloseFile();
    std::error_code Error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(Path, Error))) return;
    // Non-blocking, so that a FIFO of that name cannot hang the shell; only a file is followed.
    const int NewFd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (NewFd < 0) {
        const int Code = errno;
        throw EFOpenError("Cannot open file \"" + Path + "\". " + std::strerror(Code));
    }
    struct stat Status {};
    if (::fstat(NewFd, &Status) != 0 || !S_ISREG(Status.st_mode)) {
        const int Code = S_ISDIR(Status.st_mode) ? EISDIR : EINVAL;
        ::close(NewFd);
        throw EFOpenError("Cannot open file \"" + Path + "\". " + std::strerror(Code));
    }
    Fd = NewFd;
    FilePath = Path;
    Totals = {};
    Partial.clear();
    SkippingLongLine = false;
    Position = Status.st_size;
    Block.resize(BlockSize);
}

bool TTrafficLog::Read(const TDate& Today) {
    if (Fd < 0) return false;
    struct stat Status {};
    if (::fstat(Fd, &Status) != 0) ThrowSystemError("Cannot read", FilePath);
    const int64_t End = Status.st_size;
    if (End < Position) {
        // Cut below what was read: a new log in the same file, read from its start.
        Position = 0;
        Partial.clear();
        SkippingLongLine = false;
    }
    while (Position < End) {
        const auto Want = static_cast<size_t>(std::min<int64_t>(BlockSize, End - Position));
        const ssize_t Got = ::pread(Fd, Block.data(), Want, Position);
        if (Got < 0 && errno == EINTR) continue;
        if (Got < 0) ThrowSystemError("Cannot read", FilePath);
        if (Got == 0) break;
        const std::string_view Bytes(Block.data(), static_cast<size_t>(Got));
        size_t Start = 0;
        while (Start < Bytes.size()) {
            const size_t Lf = Bytes.find('\n', Start);
            if (Lf == std::string_view::npos) {
                HoldPartial(Bytes.substr(Start));
                break;
            }
            const std::string_view Piece = Bytes.substr(Start, Lf - Start);
            Start = Lf + 1;
            try {
                if (SkippingLongLine) {
                    SkippingLongLine = false;
                } else if (Partial.empty()) {
                    CountLine(Piece, Today);
                } else {
                    HoldPartial(Piece);
                    if (!SkippingLongLine) CountLine(Partial, Today);
                    SkippingLongLine = false;
                    Partial.clear();
                }
            } catch (...) {
                // The next pass carries on behind the line that ended this one.
                Position += static_cast<int64_t>(Start);
                Partial.clear();
                throw;
            }
        }
        Position += Got;
    }
    return true;
}

void TTrafficLog::HoldPartial(std::string_view Bytes) {
    if (SkippingLongLine) return;
    if (Partial.size() + Bytes.size() > MaxLineLength) {
        Partial.clear();
        Partial.shrink_to_fit();
        SkippingLongLine = true;
        return;
    }
    Partial.append(Bytes);
}

void TTrafficLog::CountLine(std::string_view Line, const TDate& Today) {
    const auto IsToday = [this, &Today](std::string_view DateText) {
        if (DateText != CachedDateText || !(Today == CachedToday)) {
            const auto Date = ParseLogDate(DateText, Today);
            if (!Date) traffic::ThrowBadDate(DateText);
            CachedDateText.assign(DateText);
            CachedToday = Today;
            CachedIsToday = *Date == Today;
        }
        return CachedIsToday;
    };
    TAcctLine Parsed;
    if (Line.find('\r') == std::string_view::npos) {
        Parsed = traffic::ParseCleanLine(Line, IsToday);
    } else {
        std::string Clean;
        Clean.reserve(Line.size());
        for (char C : Line)
            if (C != '\r') Clean += C;
        Parsed = traffic::ParseCleanLine(Clean, IsToday);
    }
    for (int I = 0; I < Parsed.FieldCount; ++I)
        Totals[static_cast<size_t>(I)] =
            SaturatingAdd(Totals[static_cast<size_t>(I)], Parsed.Fields[static_cast<size_t>(I)]);
}

TTrafficCaptions TTrafficLog::Captions(char DecimalSeparator) const {
    TTrafficCaptions Captions;
    Captions.CompressedOut = "Compressed Out: " + std::to_string(CompressedOutTotal());
    Captions.CompressedIn = "Compressed In: " + std::to_string(CompressedInTotal());
    const int64_t Uncompressed = SaturatingAdd(UncompressedTotalA(), UncompressedTotalB());
    Captions.Uncompressed = "Uncompressed: " + std::to_string(Uncompressed);
    const int64_t Compressed = SaturatingAdd(CompressedInTotal(), CompressedOutTotal());
    if (auto Economy = FormatEconomy(Compressed, Uncompressed, DecimalSeparator))
        Captions.Economy = "Economy: " + *Economy;
    return Captions;
}

}  // namespace nuvaro
