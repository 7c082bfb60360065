/*
 * Builds the daemon's log lines. Line and Acct each assemble a complete line, LF included, and
 * pass it to Write once, which the single-write rule of the log depends on. FormatAcctLine takes
 * the time as an argument, so its result depends only on its input and the time zone.
 */
#include "daemon/DaemonLog.h"

namespace nuvaro {

std::string FormatStamp(std::time_t Time) {
    std::tm Local{};
    localtime_r(&Time, &Local);
    char Text[32];
    const size_t Length = std::strftime(Text, sizeof Text, "[%d/%m/%y %H:%M:%S]", &Local);
    return std::string(Text, Length);
}

std::string EscapeAcctField(std::string_view Field) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string Out;
    Out.reserve(Field.size());
    for (const char C : Field) {
        const auto Byte = static_cast<unsigned char>(C);
        // '%' is escaped too, so the result can be decoded without doubt: "a:b%" becomes
        // "a%3Ab%25". The unsigned Byte keeps bytes from 0x80 up out of the control range.
        if (C == ':' || C == '%' || Byte < 0x20 || Byte == 0x7F) {
            Out += '%';
            Out += Hex[Byte >> 4];
            Out += Hex[Byte & 0x0F];
        } else {
            Out += C;
        }
    }
    return Out;
}

std::string FormatAcctLine(std::time_t Time, std::string_view Login, std::string_view Host,
                           const TTrafficCounts& Counts) {
    std::string Line = FormatStamp(Time);
    Line += " ACCT: ";
    Line += EscapeAcctField(Login);
    Line += ':';
    Line += EscapeAcctField(Host);
    for (const uint64_t Value : {Counts.CompIn, Counts.CompOut, Counts.RawIn, Counts.RawOut}) {
        Line += ':';
        Line += std::to_string(Value);
    }
    Line += '\n';
    return Line;
}

void TDaemonLog::Line(std::string_view Text) {
    std::string Bytes = FormatStamp(std::time(nullptr));
    Bytes += ' ';
    Bytes += Text;
    Bytes += '\n';
    Write(Bytes);
}

void TDaemonLog::Acct(std::string_view Login, std::string_view Host, const TTrafficCounts& Counts) {
    Write(FormatAcctLine(std::time(nullptr), Login, Host, Counts));
}

}  // namespace nuvaro
