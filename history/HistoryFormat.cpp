/*
 * Turns a history into tab-separated text and reads that text back strictly. FormatHistory writes
 * the header, the log line, the settled days and then the current ones. ParseHistory takes one
 * line at a time, splits it with Fields and lets a TParser that knows the line's number convert
 * the values. The first thing that does not fit ends the parse with an exception, so a caller
 * never gets half a history.
 */
#include "history/HistoryFormat.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "config/Errors.h"
#include "daemonlog/TrafficLog.h"

namespace nuvaro {

namespace {

constexpr std::string_view kHeader = "nuvaro-history\t1";
constexpr std::string_view kLog = "log";
constexpr std::string_view kSettled = "settled";
constexpr std::string_view kCurrent = "current";

// Cuts Line at each tab and keeps empty fields. The result has at least one entry, even for an
// empty line, which is why ParseHistory may look at Parts[0] without a check.
std::vector<std::string_view> Fields(std::string_view Line) {
    std::vector<std::string_view> Result;
    for (;;) {
        const size_t Tab = Line.find('\t');
        Result.push_back(Line.substr(0, Tab));
        if (Tab == std::string_view::npos) return Result;
        Line.remove_prefix(Tab + 1);
    }
}

// A field of the file as a message quotes it: without control bytes, which a terminal would act
// on and a NUL would end the message at, and cut short after a few dozen bytes, at the start of a
// UTF-8 character.
std::string Quoted(std::string_view Field) {
    constexpr size_t kMaxQuotedBytes = 40;
    std::string Clean;
    for (const char C : Field) {
        const auto Byte = static_cast<unsigned char>(C);
        if (Byte >= 0x20 && Byte != 0x7f) Clean += C;
        // One byte past the limit is enough to know that the text must be cut, and it makes sure
        // that Clean[40] exists for the loop below.
        if (Clean.size() > kMaxQuotedBytes) break;
    }
    if (Clean.size() > kMaxQuotedBytes) {
        // Clean[Keep] is the first byte to be dropped. While it is a UTF-8 continuation byte, the
        // cut lies inside a character and moves back: a two-byte character at positions 39 and 40
        // goes as a whole, which leaves 39 bytes.
        size_t Keep = kMaxQuotedBytes;
        while (Keep > 0 && (static_cast<unsigned char>(Clean[Keep]) & 0xc0) == 0x80) --Keep;
        Clean.resize(Keep);
        Clean += "...";
    }
    return "'" + Clean + "'";
}

void AppendDays(std::string& Text, std::string_view Kind, const TDayMap& Days) {
    for (const auto& [Date, Day] : Days) {
        Text.append(Kind).append("\t").append(IsoDate(Date));
        for (const uint64_t Value :
             {Day.CompressedIn, Day.CompressedOut, Day.Uncompressed, Day.Lines})
            Text.append("\t").append(std::to_string(Value));
        Text.append("\n");
    }
}

// Converts the fields of one line and puts that line's number into its errors. A conversion either
// returns a good value or throws through Fail, so ParseHistory needs no checks after it.
class TParser {
public:
    explicit TParser(size_t Number) : LineNumber(Number) {}

    [[noreturn]] void Fail(const std::string& Reason) const {
        throw EConvertError(NUVARO_TEXT("Errors", "line %1: %2"),
                            {std::to_string(LineNumber), Reason});
    }

    uint64_t Number(std::string_view Text, int Base = 10) const {
        uint64_t Value = 0;
        const auto [End, Error] =
            std::from_chars(Text.data(), Text.data() + Text.size(), Value, Base);
        // from_chars stops at the first character it cannot use, so the end has to be compared
        // too: "12x" is refused, as are a sign, a leading blank and a value above 64 bits.
        if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size())
            Fail(Quoted(Text) + " is no number");
        return Value;
    }

    THistoryDay Day(const std::vector<std::string_view>& Line) const {
        // The kind in Line[0] is one of the six; the caller has already checked it.
        if (Line.size() != 6) Fail("a day has six fields");
        const auto Date = ParseIsoDate(Line[1]);
        if (!Date) Fail(Quoted(Line[1]) + " is no date");
        return {*Date, Number(Line[2]), Number(Line[3]), Number(Line[4]), Number(Line[5])};
    }

private:
    size_t LineNumber;
};

}  // namespace

std::string IsoDate(const TDate& Date) {
    char Text[16];
    std::snprintf(Text, sizeof Text, "%04d-%02d-%02d", Date.Year, Date.Month, Date.Day);
    return Text;
}

std::optional<TDate> ParseIsoDate(std::string_view Text) {
    // The fixed shape comes first, so that 2024-3-9 is refused and the cuts below fall on whole
    // numbers: 2024-03-09 becomes 09/03/2024.
    if (Text.size() != 10 || Text[4] != '-' || Text[7] != '-') return std::nullopt;
    for (const size_t At : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (Text[At] < '0' || Text[At] > '9') return std::nullopt;
    // The log's own date reader checks the calendar: day/month/year with a four-digit year.
    const std::string DayFirst = std::string(Text.substr(8, 2)) + "/" +
                                 std::string(Text.substr(5, 2)) + "/" +
                                 std::string(Text.substr(0, 4));
    return ParseLogDate(DayFirst, TDate{2000, 1, 1});
}

std::string FormatHistory(const THistory& History) {
    std::string Text(kHeader);
    Text.append("\n").append(kLog);
    // Sixteen digits and the NUL. The zero padding matters, since ParseHistory refuses a hash of
    // any other length.
    char Hash[17];
    std::snprintf(Hash, sizeof Hash, "%016llx",
                  static_cast<unsigned long long>(History.Log.HeadHash));
    Text.append("\t")
        .append(std::to_string(History.Log.HeadLength))
        .append("\t")
        .append(Hash)
        .append("\t")
        .append(std::to_string(History.Log.Offset))
        .append("\n");
    AppendDays(Text, kSettled, History.Settled);
    AppendDays(Text, kCurrent, History.Log.Days);
    return Text;
}

THistory ParseHistory(std::string_view Text) {
    THistory History;
    size_t Number = 0;
    bool SawLog = false;
    size_t DayLines = 0;
    // The latest date of each kind, settled at 0 and current at 1. They are kept apart because the
    // same date may stand once in each kind.
    std::optional<TDate> Last[2];
    while (!Text.empty()) {
        const size_t Lf = Text.find('\n');
        const TParser Parser(++Number);
        if (Lf == std::string_view::npos) Parser.Fail("the last line has no line end");
        const std::string_view Line = Text.substr(0, Lf);
        Text.remove_prefix(Lf + 1);
        if (Number == 1) {
            if (Line != kHeader) Parser.Fail("this is no history file of version 1");
            continue;
        }
        const std::vector<std::string_view> Parts = Fields(Line);
        if (Parts[0] == kLog) {
            if (SawLog || Parts.size() != 4 || Parts[2].size() != 16) Parser.Fail("a bad log line");
            History.Log.HeadLength = Parser.Number(Parts[1]);
            History.Log.HeadHash = Parser.Number(Parts[2], 16);
            History.Log.Offset = Parser.Number(Parts[3]);
            SawLog = true;
            continue;
        }
        const bool Settled = Parts[0] == kSettled;
        // A day ahead of the log line is refused here too. Settled and current lines may
        // alternate, as long as each kind keeps its own order.
        if (!SawLog || (!Settled && Parts[0] != kCurrent)) Parser.Fail("an unknown line");
        if (++DayLines > kMaxHistoryDays) Parser.Fail("more days than a history holds");
        const THistoryDay Day = Parser.Day(Parts);
        std::optional<TDate>& Previous = Last[Settled ? 0 : 1];
        // Equal dates are refused as well, so the emplace below always inserts and no repeated day
        // is silently dropped.
        if (Previous && CompareDates(*Previous, Day.Date) >= 0) Parser.Fail("a day out of order");
        Previous = Day.Date;
        (Settled ? History.Settled : History.Log.Days).emplace(Day.Date, Day);
    }
    if (!SawLog) TParser(Number + 1).Fail("the file ends before its log line");
    return History;
}

}  // namespace nuvaro
