/*
 * Finds the user's language from environment variables, the locale first and LANGUAGE only when
 * the locale is not C or POSIX.
 */
#include "user/Language.h"

namespace nuvaro {

namespace {

std::string_view Set(const TEnvFn& GetEnv, const char* Name) {
    const char* Value = GetEnv(Name);
    return Value == nullptr ? std::string_view() : std::string_view(Value);
}

}  // namespace

ELanguage SystemLanguage(const TEnvFn& GetEnv) {
    std::string_view Locale;
    for (const char* Name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        Locale = Set(GetEnv, Name);
        if (!Locale.empty()) break;
    }
    // gettext, too, ignores LANGUAGE in the C locale.
    if (LanguageOfName(Locale) == ELanguage::Source) return ELanguage::Source;
    const std::string_view Languages = Set(GetEnv, "LANGUAGE");
    const std::string_view First = Languages.substr(0, Languages.find(':'));
    // A first entry that is empty, C or POSIX leaves the decision to the locale. LANGUAGE "ru:en"
    // with LANG "de_DE.UTF-8" gives Russian.
    if (LanguageOfName(First) != ELanguage::Source) return LanguageOfName(First);
    return LanguageOfName(Locale);
}

}  // namespace nuvaro
