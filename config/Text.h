#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nuvaro {

// Texts are byte strings, never converted.

struct TSplit {
    std::string Before;
    std::string After;
};

// Splits at the first occurrence of Separator; without it, Before is the whole text and After is
// empty. Nothing is trimmed.
TSplit SplitAt(std::string_view Text, char Separator);

// Removes every byte with code 0..32 from both ends.
std::string Trim(std::string_view Text);

// A signed 32-bit decimal integer: leading spaces, an optional sign, then digits to the end.
std::optional<int32_t> TryStrToInt(std::string_view Text);

// As TryStrToInt, raising EConvertError "'<text>' is not a valid integer value" on failure.
int32_t StrToInt(std::string_view Text);

}  // namespace nuvaro
