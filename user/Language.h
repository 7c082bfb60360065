#pragma once

#include <optional>
#include <string_view>

#include "builtin/Settings.h"

namespace nuvaro {

// The languages the program speaks: its source texts (as the C locale shows them), English and
// Russian.
enum class ELanguage { Source, English, Russian };

// What the user chose in the settings window: the system's language, or one of the two.
enum class ELanguageChoice { System, English, Russian };

// The language of a locale or language name ("ru_RU.UTF-8", "ru", "de-DE", "C"): the source
// texts for C and POSIX (with or without a codeset) and for an empty name, Russian for Russian,
// English for every other language.
ELanguage LanguageOfName(std::string_view Name);

// The user's language. On Linux, as gettext finds the messages' language: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty names the locale; in the C or POSIX locale the
// source texts, and otherwise LANGUAGE's first entry, when it has one, names the language before
// the locale does. On Windows, the user's display language.
ELanguage SystemLanguage(const TEnvFn& GetEnv);

// The language the program shows for the user's choice.
ELanguage ChosenLanguage(ELanguageChoice Choice, ELanguage System);

// The choice as the settings file keeps it ("system", "en", "ru"), and back; nullopt for a text
// that is none of them.
std::string_view LanguageChoiceKey(ELanguageChoice Choice);
std::optional<ELanguageChoice> LanguageChoiceFromKey(std::string_view Key);

}  // namespace nuvaro
