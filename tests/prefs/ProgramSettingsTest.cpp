// The program's own settings file: kept across runs, never in the way of a start.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QObject>
#include <QSettings>
#include <QString>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "prefs/ProgramSettings.h"
#include "support/TempDir.h"

namespace nuvaro::test {
namespace {

QString Q(const std::string& Text) {
    return QString::fromStdString(Text);
}

// Where the file at Dir's "nuvaro-shell.conf" was set aside; empty when it was not.
std::string AsideOf(const TTempDir& Dir) {
    for (const auto& Entry : std::filesystem::directory_iterator(Dir.Path))
        if (Entry.path().filename().string().starts_with("nuvaro-shell.conf.unreadable-"))
            return Entry.path().string();
    return {};
}

// Refuses this process every byte of a file past Bytes while it lives, as a full disk refuses
// them; root included.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t Bytes) {
        getrlimit(RLIMIT_FSIZE, &Old);
        const rlimit New{Bytes, Old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &New);
        // The write then fails with EFBIG instead of ending the process.
        OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &Old);
        std::signal(SIGXFSZ, OldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit Old{};
    void (*OldHandler)(int) = nullptr;
};

// What one run sets, the next reads; the folder is made when missing.
TEST(ProgramSettingsTest, WhatIsSetIsReadByTheNextRun) {
    TTempDir Dir;
    const std::string Path = Dir.File("config/nuvaro/nuvaro-shell.conf");
    const TMonthlyLimit Limit{10ull << 30, 31};
    const TLimitNoticeState Told{{2026, 11, 30}, 10ull << 30, ELimitNotice::Percent80};
    {
        TProgramSettings Settings(Q(Path));
        EXPECT_EQ(Settings.TakeLoadProblem(), "");
        EXPECT_EQ(Settings.MonthlyLimit(), TMonthlyLimit{});
        EXPECT_EQ(Settings.LimitNotices(), TLimitNoticeState{});
        EXPECT_FALSE(Settings.UseProxyForAllApplications());
        EXPECT_FALSE(Settings.SwitchWhenServerFails());
        EXPECT_EQ(Settings.LanguageChoice(), ELanguageChoice::System);
        Settings.SetMonthlyLimit(Limit);
        Settings.SetLimitNotices(Told);
        Settings.SetUseProxyForAllApplications(true);
        Settings.SetSwitchWhenServerFails(true);
        Settings.SetLanguage(ELanguageChoice::Russian);
    }
    TProgramSettings Next(Q(Path));
    EXPECT_EQ(Next.MonthlyLimit(), Limit);
    EXPECT_EQ(Next.LimitNotices(), Told);
    EXPECT_TRUE(Next.UseProxyForAllApplications());
    EXPECT_TRUE(Next.SwitchWhenServerFails());
    EXPECT_EQ(Next.LanguageChoice(), ELanguageChoice::Russian);
    Next.SetLanguage(ELanguageChoice::English);
    EXPECT_EQ(TProgramSettings(Q(Path)).LanguageChoice(), ELanguageChoice::English);
}

// The balance's refresh, its threshold and what was told of it: kept under [balance], the
// thresholds with a dot whatever the locale, and a value that does not read taken as the default.
TEST(ProgramSettingsTest, TheBalancesChoicesAreKeptUnderBalance) {
    TTempDir Dir;
    const std::string Path = Dir.File("nuvaro-shell.conf");
    {
        TProgramSettings Settings(Q(Path));
        EXPECT_EQ(Settings.BalanceRefreshMinutes(), 30);
        EXPECT_EQ(Settings.WarnBelow(), std::nullopt);
        EXPECT_EQ(Settings.WarnedBelow(), std::nullopt);
        Settings.SetBalanceRefreshMinutes(0);
        Settings.SetWarnBelow(25000);
        Settings.SetWarnedBelow(25000);
    }
    const std::string Text = TTempDir::Read(Path);
    EXPECT_NE(Text.find("[balance]\nrefreshMinutes=0\nwarnBelow=2.5\nwarnedBelow=2.5\n"),
              std::string::npos)
        << Text;
    TProgramSettings Next(Q(Path));
    EXPECT_EQ(Next.BalanceRefreshMinutes(), 0);
    EXPECT_EQ(Next.WarnBelow(), 25000);
    EXPECT_EQ(Next.WarnedBelow(), 25000);
    Next.SetWarnBelow(std::nullopt);
    Next.SetWarnedBelow(std::nullopt);
    EXPECT_EQ(TTempDir::Read(Path).find("warn"), std::string::npos) << TTempDir::Read(Path);

    const struct {
        const char* Text;
        int Minutes;
        std::optional<int64_t> Threshold;
    } Cases[] = {
        {"[balance]\nrefreshMinutes=1440\nwarnBelow=-3\n", 1440, -30000},
        {"[balance]\nrefreshMinutes=1441\nwarnBelow=2,5\n", 30, std::nullopt},
        {"[balance]\nrefreshMinutes=-1\nwarnBelow=\n", 30, std::nullopt},
        {"[balance]\nrefreshMinutes=x\nwarnBelow=1.00001\n", 30, std::nullopt},
    };
    for (const auto& Case : Cases) {
        const TProgramSettings Read(Q(Dir.Write("case.conf", Case.Text)));
        EXPECT_EQ(Read.BalanceRefreshMinutes(), Case.Minutes) << Case.Text;
        EXPECT_EQ(Read.WarnBelow(), Case.Threshold) << Case.Text;
    }
}

// The language where an earlier version kept it (a group that Qt reads back under another name)
// is still the user's choice, also after the file has been written again.
TEST(ProgramSettingsTest, TheLanguageWhereAnEarlierVersionKeptItIsRead) {
    const struct {
        const char* Name;
        std::string Text;
        ELanguageChoice Language;
    } Cases[] = {
        {"the earlier place", "[%General]\nlanguage=ru\n", ELanguageChoice::Russian},
        {"both places", "[%General]\nlanguage=ru\n[program]\nlanguage=en\n",
         ELanguageChoice::English},
        {"neither", "[history]\nlimitBytes=5\n", ELanguageChoice::System},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTempDir Dir;
        const std::string Path = Dir.Write("nuvaro-shell.conf", Case.Text);
        TProgramSettings First(Q(Path));
        EXPECT_EQ(First.LanguageChoice(), Case.Language);
        First.SetMonthlyLimit({7000, 2});
        const TProgramSettings Next(Q(Path));
        EXPECT_EQ(Next.LanguageChoice(), Case.Language);
        EXPECT_EQ(Next.MonthlyLimit(), (TMonthlyLimit{7000, 2}));
    }
}

// A choice that cannot be written holds for the run, the file on disk stays whole, and the user
// is told once which file and why.
TEST(ProgramSettingsTest, AChoiceThatCannotBeWrittenIsToldOnceAndHeldForTheRun) {
    const struct {
        const char* Name;
        const char* Place;  // the settings file, under the test's folder
        int Reason;
        bool FullDisk;
    } Cases[] = {
        // The tests run as root, whom no permission bits stop: a regular file where the folder
        // would be refuses everyone.
        {"its folder cannot be made", "config/nuvaro/nuvaro-shell.conf", ENOTDIR, false},
        {"the disk takes no more bytes", "nuvaro-shell.conf", EFBIG, true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTempDir Dir;
        Dir.Write("config", "");
        const std::string Path = Dir.Write("nuvaro-shell.conf", "[history]\nlimitBytes=5\n");
        const std::string Place = Dir.File(Case.Place);
        const std::string Before = TTempDir::Read(Place);
        TProgramSettings Settings(Q(Place));
        std::vector<std::pair<QString, QString>> Told;
        QObject::connect(&Settings, &TProgramSettings::WriteFailed,
                         [&Told](const QString& File, const QString& Reason) {
                             Told.emplace_back(File, Reason);
                         });
        {
            std::optional<TFileSizeLimit> Full;
            if (Case.FullDisk) Full.emplace(16);
            Settings.SetUseProxyForAllApplications(true);
            Settings.SetLanguage(ELanguageChoice::Russian);
        }
        ASSERT_EQ(Told.size(), 1u);
        EXPECT_EQ(Told.front().first, Q(Place));
        EXPECT_EQ(Told.front().second, QString::fromLocal8Bit(std::strerror(Case.Reason)));
        EXPECT_TRUE(Settings.UseProxyForAllApplications());
        EXPECT_EQ(Settings.LanguageChoice(), ELanguageChoice::Russian);
        EXPECT_EQ(TTempDir::Read(Place), Before);
        EXPECT_EQ(TTempDir::Read(Path), "[history]\nlimitBytes=5\n");
        EXPECT_FALSE(TProgramSettings(Q(Place)).UseProxyForAllApplications());
    }
}

// A settings file that is no regular file, or far larger than any the program writes, is set
// aside without being read: neither can hang the start or stop its event loop.
TEST(ProgramSettingsTest, AFileThatIsNoRegularFileOrFarTooLargeIsSetAsideUnread) {
    const struct {
        const char* Name;
        std::function<void(const std::string&)> Make;
    } Cases[] = {
        {"a FIFO", [](const std::string& Path) { ASSERT_EQ(mkfifo(Path.c_str(), 0600), 0); }},
        {"a folder", [](const std::string& Path) { std::filesystem::create_directory(Path); }},
        {"a file of 4 MiB",
         [](const std::string& Path) {
             std::ofstream(Path, std::ios::binary)
                 << "[history]\nlimitBytes=5\n" + std::string(4 << 20, '\n');
         }},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTempDir Dir;
        const std::string Path = Dir.File("nuvaro-shell.conf");
        Case.Make(Path);
        const auto Kind = std::filesystem::status(Path).type();
        TProgramSettings Settings(Q(Path));
        EXPECT_EQ(Settings.MonthlyLimit(), TMonthlyLimit{});
        const QString Problem = Settings.TakeLoadProblem();
        const std::string Aside = AsideOf(Dir);
        ASSERT_FALSE(Aside.empty()) << Problem.toStdString();
        EXPECT_EQ(std::filesystem::status(Aside).type(), Kind);
        EXPECT_TRUE(Problem.contains(Q(Path)) && Problem.contains(Q(Aside)))
            << Problem.toStdString();

        Settings.SetMonthlyLimit({1000, 5});
        EXPECT_EQ(TProgramSettings(Q(Path)).MonthlyLimit(), (TMonthlyLimit{1000, 5}));
    }
}

// A file that does not read keeps its bytes under another name; the run goes on with defaults,
// and the user hears of it once.
TEST(ProgramSettingsTest, AFileThatDoesNotReadIsSetAsideAndTheDefaultsUsed) {
    TTempDir Dir;
    const std::string Bytes = "[history\nlimitBytes=5\n\x01\xff";
    const std::string Path = Dir.Write("nuvaro-shell.conf", Bytes);
    TProgramSettings Settings(Q(Path));
    EXPECT_EQ(Settings.MonthlyLimit(), TMonthlyLimit{});
    const QString Problem = Settings.TakeLoadProblem();
    EXPECT_TRUE(Problem.contains(Q(Path))) << Problem.toStdString();
    EXPECT_EQ(Settings.TakeLoadProblem(), "");

    const std::string Aside = AsideOf(Dir);
    ASSERT_FALSE(Aside.empty());
    EXPECT_EQ(TTempDir::Read(Aside), Bytes);
    EXPECT_TRUE(Problem.contains(Q(Aside))) << Problem.toStdString();

    Settings.SetMonthlyLimit({1000, 5});
    EXPECT_EQ(TProgramSettings(Q(Path)).MonthlyLimit(), (TMonthlyLimit{1000, 5}));
}

// A file as Qt wrote it on Windows or as a user edited it reads the same; written again, it keeps
// the keys that this version does not know, and Qt's own reader (an earlier version's) reads it.
TEST(ProgramSettingsTest, AFileAsQtOrAUserWroteItIsReadAndWrittenBackWhole) {
    const struct {
        const char* Name;
        std::string Text;
    } Cases[] = {
        {"Qt on Windows",
         "[General]\r\ntheme=dark\r\n[history]\r\nlimitBytes=2048\r\n"
         "limitStartDay=15\r\n[window]\r\nwidth=640\r\n"},
        {"by hand",
         "\xEF\xBB\xBF; the user's own\ntheme = dark\n\n[window]\nwidth=640\n"
         "[history]\n  limitBytes = 2048 \n# the first day\nlimitStartDay=15\n"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTempDir Dir;
        const std::string Path = Dir.Write("nuvaro-shell.conf", Case.Text);
        TProgramSettings Settings(Q(Path));
        EXPECT_EQ(Settings.MonthlyLimit(), (TMonthlyLimit{2048, 15}));
        Settings.SetUseProxyForAllApplications(true);
        Settings.SetLanguage(ELanguageChoice::Russian);
        const QSettings Qt(Q(Path), QSettings::IniFormat);
        EXPECT_EQ(Qt.status(), QSettings::NoError);
        EXPECT_EQ(Qt.value("theme").toString(), "dark");
        EXPECT_EQ(Qt.value("window/width").toInt(), 640);
        EXPECT_EQ(Qt.value("history/limitBytes").toInt(), 2048);
        EXPECT_EQ(Qt.value("proxy/useForAllApplications").toInt(), 1);
        EXPECT_EQ(Qt.value("program/language").toString(), "ru");
    }
}

// A value edited by hand that makes no sense is taken as its default, the others as they are.
TEST(ProgramSettingsTest, AValueThatDoesNotReadIsItsDefault) {
    const struct {
        const char* Name;
        std::string Text;
        TMonthlyLimit Limit;
    } Cases[] = {
        {"both good", "limitBytes=2048\nlimitStartDay=15\n", {2048, 15}},
        {"day out of range", "limitBytes=2048\nlimitStartDay=32\n", {2048, 1}},
        {"day zero", "limitBytes=2048\nlimitStartDay=0\n", {2048, 1}},
        {"negative size", "limitBytes=-5\nlimitStartDay=2\n", {0, 2}},
        {"words", "limitBytes=ten\nlimitStartDay=first\n", {0, 1}},
        {"past 64 bits", "limitBytes=18446744073709551616\n", {0, 1}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTempDir Dir;
        const std::string Path = Dir.Write("s.conf", "[history]\n" + Case.Text);
        TProgramSettings Settings(Q(Path));
        EXPECT_EQ(Settings.MonthlyLimit(), Case.Limit);
        EXPECT_EQ(Settings.TakeLoadProblem(), "");
    }
}

}  // namespace
}  // namespace nuvaro::test
