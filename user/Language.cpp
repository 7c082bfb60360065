/*
 * Maps locale names to languages, and the user's choice to a language or to its settings key. One
 * table serves both directions of the key conversion, so a key that was written reads back as the
 * same choice.
 */
#include "user/Language.h"

#include <array>
#include <utility>

namespace nuvaro {

namespace {

const std::array<std::pair<ELanguageChoice, std::string_view>, 3> kChoiceKeys = {{
    {ELanguageChoice::System, "system"},
    {ELanguageChoice::English, "en"},
    {ELanguageChoice::Russian, "ru"},
}};

// The language part of a locale name: before its territory, codeset and modifier.
std::string_view LanguagePart(std::string_view Name) {
    // A bare name has none of these characters; find_first_of then gives npos and substr keeps it
    // whole. "ru_RU.UTF-8" and "ru" both give "ru", "C.UTF-8" gives "C".
    return Name.substr(0, Name.find_first_of("_-.@"));
}

}  // namespace

ELanguage LanguageOfName(std::string_view Name) {
    const std::string_view Language = LanguagePart(Name);
    if (Language.empty() || Language == "C" || Language == "POSIX") return ELanguage::Source;
    if (Language == "ru") return ELanguage::Russian;
    return ELanguage::English;
}

ELanguage ChosenLanguage(ELanguageChoice Choice, ELanguage System) {
    switch (Choice) {
        case ELanguageChoice::English:
            return ELanguage::English;
        case ELanguageChoice::Russian:
            return ELanguage::Russian;
        case ELanguageChoice::System:
            break;
    }
    return System;
}

std::string_view LanguageChoiceKey(ELanguageChoice Choice) {
    for (const auto& [Each, Key] : kChoiceKeys)
        if (Each == Choice) return Key;
    // Reached only for a value that has no row in the table; "system" is the answer then, so its
    // row must stay first.
    return kChoiceKeys.front().second;
}

std::optional<ELanguageChoice> LanguageChoiceFromKey(std::string_view Key) {
    for (const auto& [Each, Text] : kChoiceKeys)
        if (Text == Key) return Each;
    return std::nullopt;
}

}  // namespace nuvaro
