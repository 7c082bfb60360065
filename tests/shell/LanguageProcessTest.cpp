// The real nuvaro_shell in the locales of its users: the menu and a message box in the language
// that the locale's variables name, the names and flags that scripts read the same in each.
#include <gtest/gtest.h>

#include <string>

#include "tests/shell/ShellProcessFixture.h"

namespace nuvaro::test {
namespace {

struct TLocaleCase {
    const char* Lang;
    const char* Statistics;
    const char* Balance;
    const char* CannotStart;
};

class LanguageProcessTest : public ::testing::TestWithParam<TLocaleCase> {
protected:
    LanguageProcessTest() {
        // The locale's variables are the case's alone; the program's settings are the test's own.
        Env = HeadlessShellEnv(Dir);
        Env["NUVARO_DAEMON"] = "./missing";
        for (const char* Name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) Env[Name] = "";
        Env["LANG"] = GetParam().Lang;
    }

    void StartShell() {
        Shell = TProcess(TSpawn{{NUVARO_SHELL_BIN}, InheritedEnv(Env), Dir.Path.string(), {}, {}});
    }

    // The status once it holds Line, or the last one asked for.
    std::string StatusWith(const std::string& Line) {
        std::string Status;
        WaitUntil(
            [&] {
                Status = Run({"--status"}).Out;
                return Status.find(Line) != std::string::npos;
            },
            60s);
        return Status;
    }

    TRunResult Run(std::vector<std::string> Arguments) {
        Arguments.insert(Arguments.begin(), NUVARO_SHELL_BIN);
        return RunCommand({Arguments, InheritedEnv(Env), Dir.Path.string(), {}, {}}, 60s);
    }

    TTempDir Dir;
    TEnv Env;
    TProcess Shell;
};

TEST_P(LanguageProcessTest, TheMenuAndAMessageBoxSpeakTheLocalesLanguage) {
    Dir.Write("nuvaro.conf",
              "[server]\nport = 2002\n[remote]\nname = a\nserver = 192.0.2.1:2002\nlogin = u\n"
              "passwd = p\nspeed_in = 16000:25000\nspeed_out = 1000:4000\n[local]\nremote = a\n"
              "port = 127.0.0.1:1\nservice_int = 0\n");
    StartShell();
    const std::string Message = std::string("\nmessage\t") + GetParam().CannotStart + "\n";
    const std::string Status = StatusWith(Message);
    EXPECT_NE(Status.find(Message), std::string::npos) << Status;
    EXPECT_NE(Status.find(std::string("\nodayStatistics1\t") + GetParam().Statistics + "\t-\n"),
              std::string::npos)
        << Status;
    EXPECT_TRUE(Status.starts_with(std::string("Balance0001\t") + GetParam().Balance + "\t-\n"))
        << Status;
    EXPECT_NE(Status.find("\nN256K1\t256Kbit\t-\n"), std::string::npos) << Status;
    EXPECT_NE(Status.find("\ntray\tIdleIcon\n"), std::string::npos) << Status;
    EXPECT_EQ(Run({"--dismiss"}).ExitCode, 0);
    EXPECT_EQ(Run({"--click", "ShutDown1"}).ExitCode, 0);
    EXPECT_TRUE(Shell.WaitExit(30s));
}

// The dialog's title is in the locale's language; scripts read its name in English.
TEST_P(LanguageProcessTest, TheFirstRunDialogIsNamedTheSameInEveryLocale) {
    StartShell();
    const std::string Line = "\ndialog\tConfig Parameters\n";
    const std::string Status = StatusWith(Line);
    EXPECT_NE(Status.find(Line), std::string::npos) << Status;
    Shell.Stop();
}

// C shows the source texts, Russian its translation, every other language the English one.
INSTANTIATE_TEST_SUITE_P(
    Locales, LanguageProcessTest,
    ::testing::Values(
        TLocaleCase{"C", "Statistics", "Balance: 0.00", "Не могу запустить Nuvaro!!!"},
        TLocaleCase{"en_US.UTF-8", "Statistics", "Balance: 0.00", "Cannot start Nuvaro!!!"},
        TLocaleCase{"ru_RU.UTF-8", "Статистика", "Баланс: 0.00", "Не могу запустить Nuvaro!!!"},
        TLocaleCase{"de_DE.UTF-8", "Statistics", "Balance: 0.00", "Cannot start Nuvaro!!!"},
        TLocaleCase{"uk_UA.UTF-8", "Statistics", "Balance: 0.00", "Cannot start Nuvaro!!!"}),
    [](const ::testing::TestParamInfo<TLocaleCase>& Info) {
        std::string Name = Info.param.Lang;
        return Name.substr(0, Name.find('.'));
    });

}  // namespace
}  // namespace nuvaro::test
