#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "config/Translatable.h"

namespace nuvaro {

// Source with each %N (N from 1 to 9) replaced by Args[N - 1]; a %N without its argument stays.
std::string FillText(std::string_view Source, const std::vector<std::string>& Args);

// A message that the user sees, as its source text (marked with NUVARO_TEXT in the "Errors" or
// "Messages" context), in which %1, %2, ... stand for the arguments: the shell shows it in the
// user's language.
struct TText {
    const char* Source = "";
    std::vector<std::string> Args;

    // The message as the C locale shows it.
    std::string Filled() const { return FillText(Source, Args); }
};

// A failure whose message the user sees; what() is its text as the C locale shows it.
class ETextError : public std::runtime_error {
public:
    ETextError(const char* Source, std::vector<std::string> Args);

    const TText& Text() const { return Message; }

private:
    TText Message;
};

// Failures of the configuration library, each with the user-facing message.
struct EConvertError : ETextError {
    using ETextError::ETextError;
};
struct EFOpenError : ETextError {
    using ETextError::ETextError;
};
struct EFCreateError : ETextError {
    using ETextError::ETextError;
};
struct EWriteError : ETextError {
    using ETextError::ETextError;
};

// The messages of those failures that several files raise: one source for each.
inline constexpr const char* kCannotOpenFile = NUVARO_TEXT("Errors", "Cannot open file \"%1\". %2");
inline constexpr const char* kCannotCreateFile =
    NUVARO_TEXT("Errors", "Cannot create file \"%1\". %2");
inline constexpr const char* kStreamWriteError = NUVARO_TEXT("Errors", "Stream write error");

}  // namespace nuvaro
