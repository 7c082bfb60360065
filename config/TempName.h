#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nuvaro {

// The names of the temporary copies a save writes before it replaces its target: as mkstemp
// names them, a dot, the target's name, a dot and six letters or digits.
inline constexpr std::string_view kNameLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
inline constexpr size_t kRandomLength = 6;

inline std::string TempPrefix(const std::string& TargetName) {
    return "." + TargetName + ".";
}

inline bool IsTempName(const std::string& Name, const std::string& Prefix) {
    if (Name.size() != Prefix.size() + kRandomLength || !Name.starts_with(Prefix)) return false;
    return Name.find_first_not_of(kNameLetters, Prefix.size()) == std::string::npos;
}

}  // namespace nuvaro
