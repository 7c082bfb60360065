#pragma once

#include <cstdint>
#include <optional>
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

// Reads the field at the front of Rest (up to its next ':') as TryStrToInt would and moves Rest
// past it and its colon; nullopt for a field that is no integer. The daemon's fields are plain
// digits: those are read here in one pass, anything else as TryStrToInt reads it.
inline std::optional<int32_t> ReadField(std::string_view& Rest) {
    // Nine digits always fit an int32_t.
    constexpr size_t kPlainDigits = 9;
    int32_t Value = 0;
    size_t Digits = 0;
    while (Digits < Rest.size() && Digits < kPlainDigits && Rest[Digits] >= '0' &&
           Rest[Digits] <= '9')
        Value = Value * 10 + (Rest[Digits++] - '0');
    if (Digits > 0 && (Digits == Rest.size() || Rest[Digits] == ':')) {
        Rest.remove_prefix(Digits == Rest.size() ? Digits : Digits + 1);
        return Value;
    }
    const size_t At = Rest.find(':');
    const auto Parsed = TryStrToInt(Rest.substr(0, At));
    Rest = At == std::string_view::npos ? std::string_view() : Rest.substr(At + 1);
    return Parsed;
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
        const auto Value = ReadField(Rest);
        if (!Value) break;
        Field = *Value;
        ++Result.FieldCount;
    }
    return Result;
}

// The text of the error that a date which cannot be read raises.
[[noreturn]] void ThrowBadDate(std::string_view DateText);

}  // namespace nuvaro::traffic
