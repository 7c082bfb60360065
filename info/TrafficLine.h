#pragma once

#include <algorithm>
#include <string_view>

#include "config/Text.h"
#include "info/TrafficLog.h"

namespace nuvaro::traffic {

// The date text of a line's head: up to the first space, without the first character.
inline std::string_view DateTextOf(std::string_view Head) {
    std::string_view DateText = Head.substr(0, Head.find(' '));
    if (!DateText.empty()) DateText.remove_prefix(1);
    return DateText;
}

// The shared core of line reading, for a line already free of CR bytes. IsToday(Head) says
// whether the date text of the head (DateTextOf) names today and raises for one that is no date.
template <typename FIsToday>
TAcctLine ParseCleanLine(std::string_view Line, FIsToday&& IsToday) {
    TAcctLine Result;
    const size_t Bracket = Line.find(']');
    const std::string_view Head = Line.substr(0, Bracket);
    const std::string_view Body =
        Bracket == std::string_view::npos ? std::string_view() : Line.substr(Bracket + 1);
    // The daemon's lines carry the marker as field 0, ended by the body's first colon; only
    // other lines need the search through the whole line.
    const size_t FirstColon = Body.find(':');
    const bool MarkerFirst = FirstColon != std::string_view::npos && FirstColon >= 4 &&
                             Body.substr(FirstColon - 4, 4) == "ACCT";
    if (!MarkerFirst && Line.find("ACCT:") == std::string_view::npos) return Result;
    if (!IsToday(Head)) {
        Result.Kind = TAcctLine::EKind::OtherDay;
        return Result;
    }
    Result.Kind = TAcctLine::EKind::Today;
    // Skip fields 0 to 2; a body without three colons leaves the used fields empty.
    if (FirstColon == std::string_view::npos) return Result;
    size_t Pos = FirstColon + 1;
    for (int Colon = 1; Colon < 3; ++Colon) {
        const size_t At = Body.find(':', Pos);
        if (At == std::string_view::npos) return Result;
        Pos = At + 1;
    }
    for (auto& Field : Result.Fields) {
        if (Pos > Body.size()) break;  // behind the last field: empty, so no number
        // Plain digits, at most nine of them, are read here at once: they are always a valid
        // 32-bit value. Anything else goes through the full integer rule.
        const size_t Start = Pos;
        const size_t Limit = std::min(Body.size(), Start + 9);
        int32_t Value = 0;
        for (; Pos < Limit; ++Pos) {
            const unsigned Digit = static_cast<unsigned char>(Body[Pos]) - unsigned{'0'};
            if (Digit > 9) break;
            Value = Value * 10 + static_cast<int32_t>(Digit);
        }
        if (Pos == Start || (Pos < Body.size() && Body[Pos] != ':')) {
            Pos = std::min(Body.find(':', Start), Body.size());
            const auto Checked = TryStrToInt(Body.substr(Start, Pos - Start));
            if (!Checked) break;
            Value = *Checked;
        }
        Field = Value;
        ++Result.FieldCount;
        ++Pos;  // past the colon, or past the end when this was the last field
    }
    return Result;
}

// The text of the error that a date which cannot be read raises.
[[noreturn]] void ThrowBadDate(std::string_view DateText);

}  // namespace nuvaro::traffic
