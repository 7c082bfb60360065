#pragma once

#include <string_view>

#include "config/Text.h"
#include "daemonlog/TrafficLog.h"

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
    if (Line.find("ACCT:") == std::string_view::npos) return Result;
    const size_t Bracket = Line.find(']');
    const std::string_view Head = Line.substr(0, Bracket);
    std::string_view Rest =
        Bracket == std::string_view::npos ? std::string_view() : Line.substr(Bracket + 1);
    if (!IsToday(Head)) {
        Result.Kind = TAcctLine::EKind::OtherDay;
        return Result;
    }
    Result.Kind = TAcctLine::EKind::Today;
    // Skip fields 0 to 2; a body without three colons leaves the used fields empty.
    for (int Colon = 0; Colon < 3; ++Colon) {
        const size_t At = Rest.find(':');
        if (At == std::string_view::npos) return Result;
        Rest.remove_prefix(At + 1);
    }
    for (auto& Field : Result.Fields) {
        const size_t At = Rest.find(':');
        const auto Value = TryStrToInt(Rest.substr(0, At));
        if (!Value) break;
        Field = *Value;
        ++Result.FieldCount;
        Rest = At == std::string_view::npos ? std::string_view() : Rest.substr(At + 1);
    }
    return Result;
}

// The text of the error that a date which cannot be read raises.
[[noreturn]] void ThrowBadDate(std::string_view DateText);

}  // namespace nuvaro::traffic
