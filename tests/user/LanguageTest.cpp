/*
 * Checks how the interface language is worked out, first from the locale variables of a session
 * and then from the user's own choice. Each table row supplies a made-up environment through a
 * lookup function, so the real environment of the test run has no effect. The second test covers
 * the choice laid over that result, and the keys that stand for the choices.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "user/Language.h"

namespace nuvaro {
namespace {

// A name missing from Env is an unset variable, while an empty string is one that is set but
// empty; the table needs both.
struct TLanguageCase {
    std::map<std::string, std::string> Env;
    ELanguage Expected;
};

// The messages' language as gettext finds it, from the variables a session sets.
TEST(LanguageTest, TheSystemsLanguageFollowsTheLocaleVariables) {
    const TLanguageCase Cases[] = {
        {{}, ELanguage::Source},
        {{{"LANG", "C"}}, ELanguage::Source},
        {{{"LANG", "POSIX"}}, ELanguage::Source},
        {{{"LANG", "C.UTF-8"}}, ELanguage::Source},
        {{{"LANG", "en_US.UTF-8"}}, ELanguage::English},
        {{{"LANG", "ru_RU.UTF-8"}}, ELanguage::Russian},
        {{{"LANG", "ru_UA.KOI8-U"}}, ELanguage::Russian},
        {{{"LANG", "de_DE.UTF-8"}}, ELanguage::English},
        {{{"LANG", "uk_UA.UTF-8"}}, ELanguage::English},
        // LC_ALL before LC_MESSAGES before LANG; an empty one does not count.
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}}, ELanguage::Russian},
        {{{"LC_ALL", "C"}, {"LC_MESSAGES", "ru_RU.UTF-8"}}, ELanguage::Source},
        {{{"LC_ALL", ""}, {"LANG", "ru_RU.UTF-8"}}, ELanguage::Russian},
        // LANGUAGE's first entry names the language, but never in the C locale.
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ru:en"}}, ELanguage::Russian},
        {{{"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", "de_DE:ru"}}, ELanguage::English},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "ru"}}, ELanguage::Source},
        {{{"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", ""}}, ELanguage::Russian},
    };
    for (const TLanguageCase& Case : Cases) {
        // The returned pointer points into Case.Env, which outlives the call, so nothing is
        // copied. An unset name gives nullptr, as getenv does.
        const TEnvFn Env = [&Case](const char* Name) -> const char* {
            const auto Found = Case.Env.find(Name);
            return Found == Case.Env.end() ? nullptr : Found->second.c_str();
        };
        // Lists the variables of a failing row, since the rows have no names; the first row prints
        // nothing.
        std::string Shown;
        for (const auto& [Name, Value] : Case.Env) Shown += Name + "=" + Value + " ";
        EXPECT_EQ(SystemLanguage(Env), Case.Expected) << Shown;
    }
}

TEST(LanguageTest, AChoiceOverridesTheSystemAndIsKeptByItsKey) {
    EXPECT_EQ(ChosenLanguage(ELanguageChoice::System, ELanguage::Source), ELanguage::Source);
    EXPECT_EQ(ChosenLanguage(ELanguageChoice::Russian, ELanguage::Source), ELanguage::Russian);
    EXPECT_EQ(ChosenLanguage(ELanguageChoice::English, ELanguage::Russian), ELanguage::English);
    for (const ELanguageChoice Choice :
         {ELanguageChoice::System, ELanguageChoice::English, ELanguageChoice::Russian})
        EXPECT_EQ(LanguageChoiceFromKey(LanguageChoiceKey(Choice)), Choice);
    // An unknown or empty key gives no choice at all rather than System, so the caller can tell
    // the two apart.
    EXPECT_EQ(LanguageChoiceFromKey("de"), std::nullopt);
    EXPECT_EQ(LanguageChoiceFromKey(""), std::nullopt);
}

}  // namespace
}  // namespace nuvaro
