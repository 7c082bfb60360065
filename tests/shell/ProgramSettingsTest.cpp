// The program's own settings file: kept across runs, never in the way of a start.
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>

#include "shell/ProgramSettings.h"
#include "support/TempDir.h"

namespace nuvaro::test {
namespace {

QString Q(const std::string& Text) {
    return QString::fromStdString(Text);
}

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
        Settings.SetMonthlyLimit(Limit);
        Settings.SetLimitNotices(Told);
        Settings.SetUseProxyForAllApplications(true);
    }
    TProgramSettings Next(Q(Path));
    EXPECT_EQ(Next.MonthlyLimit(), Limit);
    EXPECT_EQ(Next.LimitNotices(), Told);
    EXPECT_TRUE(Next.UseProxyForAllApplications());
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

    std::string Aside;
    for (const auto& Entry : std::filesystem::directory_iterator(Dir.Path))
        if (Entry.path().filename().string().starts_with("nuvaro-shell.conf.unreadable-"))
            Aside = Entry.path().string();
    ASSERT_FALSE(Aside.empty());
    EXPECT_EQ(TTempDir::Read(Aside), Bytes);
    EXPECT_TRUE(Problem.contains(Q(Aside))) << Problem.toStdString();

    Settings.SetMonthlyLimit({1000, 5});
    EXPECT_EQ(TProgramSettings(Q(Path)).MonthlyLimit(), (TMonthlyLimit{1000, 5}));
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
