/*
 * Splits, trims and converts byte strings; the integer parser reports failure as an empty
 * optional, which StrToInt turns into an exception.
 */
#include "config/Text.h"

#include <limits>

#include "config/Errors.h"

namespace nuvaro {

TSplit SplitAt(std::string_view Text, char Separator) {
    const auto At = Text.find(Separator);
    if (At == std::string_view::npos) return {std::string(Text), {}};
    // "a:" and "a" both give an empty After, so callers cannot tell them apart.
    return {std::string(Text.substr(0, At)), std::string(Text.substr(At + 1))};
}

std::string Trim(std::string_view Text) {
    // Without the unsigned cast, bytes from 128 up would be negative where char is signed, and
    // UTF-8 letters would be trimmed.
    auto IsBlank = [](char C) { return static_cast<unsigned char>(C) <= 32; };
    size_t First = 0;
    size_t Last = Text.size();
    while (First < Last && IsBlank(Text[First])) ++First;
    while (Last > First && IsBlank(Text[Last - 1])) --Last;
    return std::string(Text.substr(First, Last - First));
}

std::optional<int32_t> TryStrToInt(std::string_view Text) {
    size_t I = 0;
    while (I < Text.size() && Text[I] == ' ') ++I;
    bool Negative = false;
    if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) Negative = Text[I++] == '-';
    // Empty text, spaces alone and a lone sign all end here.
    if (I == Text.size()) return std::nullopt;
    // Accumulate towards the negative side, which holds the larger magnitude.
    int64_t Value = 0;
    for (; I < Text.size(); ++I) {
        const char C = Text[I];
        if (C < '0' || C > '9') return std::nullopt;
        Value = Value * 10 + (C - '0');
        // Lets 2147483648 through, since "-2147483648" is valid; checking at each digit also keeps
        // the 64-bit sum from overflowing.
        if (Value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return std::nullopt;
    }
    if (Negative) return static_cast<int32_t>(-Value);
    // The same magnitude without a minus sign is one too large.
    if (Value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(Value);
}

int32_t StrToInt(std::string_view Text) {
    if (auto Value = TryStrToInt(Text)) return *Value;
    throw EConvertError(NUVARO_TEXT("Errors", "'%1' is not a valid integer value"),
                        {std::string(Text)});
}

}  // namespace nuvaro
