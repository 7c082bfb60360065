#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/TempDir.h"
#include "user/Autostart.h"

namespace nuvaro {
namespace {

namespace fs = std::filesystem;

// As the package installs it.
constexpr const char* kPackage =
    "[Desktop Entry]\nType=Application\nName=Nuvaro shell\nExec=nuvaro_shell\n"
    "TryExec=nuvaro_shell\nX-GNOME-Autostart-enabled=true\n";
constexpr const char* kVisible =
    "[Desktop Entry]\nType=Application\nName=Mine\nExec=nuvaro_shell --mine\n";
constexpr const char* kHidden = "[Desktop Entry]\nType=Application\nName=Mine\nHidden=true\n";
// Written by a build tree since removed.
constexpr const char* kGone =
    "[Desktop Entry]\nType=Application\nName=Nuvaro shell\nExec=\"/gone/nuvaro_shell\"\n"
    "TryExec=/gone/nuvaro_shell\n";

std::string OwnProgram() {
    return fs::read_symlink("/proc/self/exe").string();
}

// What the user's entry is after the change.
enum class EAfter {
    None,
    Hidden,  // a hidden entry, Exec of none of the user's
    Own,     // the entry that starts this program in the folder it works in
    Users,   // the user's own lines (their Exec), hidden unless on
};

struct TAutostartCase {
    const char* Name;
    std::optional<std::string> User;
    std::optional<std::string> System;  // the package's folder's
    bool Installed;                     // nuvaro_shell is on PATH
    bool Before;                        // what the box shows
    bool On;
    EAfter After;
};

void PrintTo(const TAutostartCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class AutostartTable : public ::testing::TestWithParam<TAutostartCase> {};

// Through the user's entry in a config home of the test's own and a system folder of its own;
// the session's reading of them is StartsWithSession's.
TEST_P(AutostartTable, TheBoxShowsAndMakesWhatTheNextLoginDoes) {
    const TAutostartCase& Case = GetParam();
    test::TTempDir Home;
    const std::string ConfigHome = Home.File("config");
    const std::string ConfigDirs = "relative/xdg:" + Home.File("none") + ":" + Home.File("xdg");
    const std::string Path = Home.File("bin");
    const TEnvFn GetEnv = [&](const char* Name) -> const char* {
        const std::string Asked(Name);
        if (Asked == "XDG_CONFIG_HOME") return ConfigHome.c_str();
        if (Asked == "XDG_CONFIG_DIRS") return ConfigDirs.c_str();
        if (Asked == "PATH") return Path.c_str();
        return nullptr;
    };
    const std::string Entry = Home.File("config/autostart/nuvaro-shell.desktop");
    for (const char* Folder : {"config/autostart", "xdg/autostart", "bin"})
        fs::create_directories(Home.Path / Folder);
    if (Case.User) Home.Write("config/autostart/nuvaro-shell.desktop", *Case.User);
    if (Case.System) Home.Write("xdg/autostart/nuvaro-shell.desktop", *Case.System);
    if (Case.Installed) {
        fs::permissions(Home.Write("bin/nuvaro_shell", "#!/bin/sh\n"), fs::perms::owner_all);
    }

    EXPECT_EQ(StartsWithSession(GetEnv), Case.Before);
    SetStartWithSession(GetEnv, Case.On);

    EXPECT_EQ(StartsWithSession(GetEnv), Case.On);
    ASSERT_EQ(fs::exists(Entry), Case.After != EAfter::None);
    EXPECT_FALSE(fs::exists(Entry + ".new"));
    if (Case.After == EAfter::None) return;
    const std::string After = test::TTempDir::Read(Entry);
    EXPECT_EQ(After.find("[Desktop Entry]\n"), 0U) << After;
    EXPECT_EQ(After.find("Hidden=true") != std::string::npos, !Case.On) << After;
    EXPECT_EQ(After.find("Name=Mine") != std::string::npos, Case.After == EAfter::Users) << After;
    const bool Own = Case.After == EAfter::Own;
    for (const std::string& Line :
         {"\nExec=\"" + OwnProgram() + "\"\n", "\nTryExec=" + OwnProgram() + "\n",
          "\nPath=" + fs::current_path().string() + "\n"})
        EXPECT_EQ(After.find(Line) != std::string::npos, Own) << Line << " in\n" << After;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutostartTable,
    ::testing::Values(
        // Run from a build tree: no entry anywhere starts it.
        TAutostartCase{"BuildTreeOn", std::nullopt, std::nullopt, false, false, true, EAfter::Own},
        TAutostartCase{"BuildTreeOff", std::nullopt, std::nullopt, false, false, false,
                       EAfter::None},
        TAutostartCase{"PackageOn", std::nullopt, kPackage, true, true, true, EAfter::None},
        TAutostartCase{"PackageOff", std::nullopt, kPackage, true, true, false, EAfter::Hidden},
        TAutostartCase{"PackageHiddenOn", kHidden, kPackage, true, false, true, EAfter::None},
        TAutostartCase{"PackageHiddenOff", kHidden, kPackage, true, false, false, EAfter::Users},
        TAutostartCase{"HiddenWithoutPackageOn", kHidden, std::nullopt, false, false, true,
                       EAfter::Own},
        // The package removed, its entry left in /etc: its program is not on PATH.
        TAutostartCase{"PackageEntryLeftOn", std::nullopt, kPackage, false, false, true,
                       EAfter::Own},
        TAutostartCase{"PackageEntryLeftOff", std::nullopt, kPackage, false, false, false,
                       EAfter::None},
        TAutostartCase{"VisibleOn", kVisible, std::nullopt, false, true, true, EAfter::Users},
        TAutostartCase{"VisibleOff", kVisible, kPackage, true, true, false, EAfter::Users},
        TAutostartCase{"GoneBuildTreeOn", kGone, std::nullopt, false, false, true, EAfter::Own},
        TAutostartCase{"GoneBuildTreeWithPackageOn", kGone, kPackage, true, false, true,
                       EAfter::None}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Only the main group's keys count; an action's group may have its own.
TEST(Autostart, OnlyTheMainGroupHidesOrTries) {
    const TProgramFound None = [](const std::string&) { return false; };
    const TProgramFound All = [](const std::string&) { return true; };
    EXPECT_TRUE(EntryStarts("[Desktop Entry]\nName=A\n[Desktop Action x]\nHidden=true\n", All));
    EXPECT_FALSE(EntryStarts("[Desktop Entry]\nHidden=true\n", All));
    EXPECT_TRUE(EntryStarts("[Desktop Entry]\nHidden=false\n", All));
    EXPECT_FALSE(EntryStarts("[Desktop Entry]\n Hidden = true\n", All));
    EXPECT_TRUE(EntryStarts("[Desktop Entry]\nExec=a\n[Desktop Action x]\nTryExec=b\n", None));
    EXPECT_FALSE(EntryStarts("[Desktop Entry]\nExec=a\nTryExec=a\n", None));
}

struct TOwnEntryCase {
    const char* Name;
    const char* Program;
    const char* Exec;     // the line as the entry has it
    const char* TryExec;  // likewise
};

void PrintTo(const TOwnEntryCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class OwnEntryTable : public ::testing::TestWithParam<TOwnEntryCase> {};

// The program's path is one quoted argument of Exec whatever it holds, and the TryExec that a
// session reads back is the path itself.
TEST_P(OwnEntryTable, NamesTheProgramWhateverItsPath) {
    const TOwnEntryCase& Case = GetParam();
    const std::string Entry = OwnAutostartEntry(Case.Program, "/home/me/nuvaro");
    EXPECT_NE(Entry.find(std::string("\nExec=") + Case.Exec + "\n"), std::string::npos) << Entry;
    EXPECT_NE(Entry.find(std::string("\nTryExec=") + Case.TryExec + "\n"), std::string::npos)
        << Entry;
    EXPECT_NE(Entry.find("\nPath=/home/me/nuvaro\n"), std::string::npos) << Entry;
    std::string Tried;
    EXPECT_TRUE(EntryStarts(Entry, [&Tried](const std::string& Name) {
        Tried = Name;
        return true;
    }));
    EXPECT_EQ(Tried, Case.Program);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, OwnEntryTable,
    ::testing::Values(
        TOwnEntryCase{"Plain", "/usr/bin/nuvaro_shell", "\"/usr/bin/nuvaro_shell\"",
                      "/usr/bin/nuvaro_shell"},
        TOwnEntryCase{"Spaces", "/home/me/My Builds/nuvaro_shell",
                      "\"/home/me/My Builds/nuvaro_shell\"", "/home/me/My Builds/nuvaro_shell"},
        TOwnEntryCase{"QuoteAndDollar", "/a\"b$c`d", "\"/a\\\\\"b\\\\$c\\\\`d\"", "/a\"b$c`d"},
        TOwnEntryCase{"PerCent", "/50%/nuvaro_shell", "\"/50%%/nuvaro_shell\"",
                      "/50%/nuvaro_shell"},
        TOwnEntryCase{"Backslash", "/a\\b", "\"/a\\\\\\\\b\"", "/a\\\\b"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace nuvaro
