#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "info/Autostart.h"
#include "support/TempDir.h"

namespace nuvaro {
namespace {

constexpr const char* kVisible =
    "[Desktop Entry]\nType=Application\nName=Mine\nExec=nuvaro_shell --mine\n";
constexpr const char* kHidden = "[Desktop Entry]\nType=Application\nName=Mine\nHidden=true\n";

struct TAutostartCase {
    const char* Name;
    std::optional<std::string> Before;  // the user's entry
    bool On;
    // The user's entry after: nullopt none; else these lines are in it.
    bool EntryAfter;
    bool KeepsExec;  // the user's own Exec line is still there
};

class AutostartTable : public ::testing::TestWithParam<TAutostartCase> {};

// Through the user's entry in a config home of the test's own; the session's reading of it is
// StartsWithSession's.
TEST_P(AutostartTable, TheUsersEntrySwitchesThePackagesOne) {
    const TAutostartCase& Case = GetParam();
    test::TTempDir Home;
    const std::string ConfigHome = Home.Path.string();
    const TEnvFn GetEnv = [&ConfigHome](const char* Name) -> const char* {
        return std::string(Name) == "XDG_CONFIG_HOME" ? ConfigHome.c_str() : nullptr;
    };
    const std::string Entry = Home.File("autostart/nuvaro-shell.desktop");
    if (Case.Before) {
        std::filesystem::create_directories(Home.Path / "autostart");
        Home.Write("autostart/nuvaro-shell.desktop", *Case.Before);
    }

    SetStartWithSession(GetEnv, Case.On);

    EXPECT_EQ(StartsWithSession(GetEnv), Case.On);
    ASSERT_EQ(std::filesystem::exists(Entry), Case.EntryAfter);
    if (!Case.EntryAfter) return;
    const std::string After = test::TTempDir::Read(Entry);
    EXPECT_EQ(After.find("[Desktop Entry]\n"), 0U) << After;
    EXPECT_EQ(After.find("Hidden=true") != std::string::npos, !Case.On) << After;
    EXPECT_EQ(After.find("Exec=nuvaro_shell --mine") != std::string::npos, Case.KeepsExec) << After;
    EXPECT_FALSE(std::filesystem::exists(Entry + ".new"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutostartTable,
    ::testing::Values(TAutostartCase{"NoEntryOn", std::nullopt, true, false, false},
                      TAutostartCase{"NoEntryOff", std::nullopt, false, true, false},
                      TAutostartCase{"HiddenOn", kHidden, true, false, false},
                      TAutostartCase{"HiddenOff", kHidden, false, true, false},
                      TAutostartCase{"VisibleOn", kVisible, true, true, true},
                      TAutostartCase{"VisibleOff", kVisible, false, true, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Only the main group's Hidden key counts; an action's group may have its own.
TEST(Autostart, OnlyTheMainGroupHides) {
    EXPECT_TRUE(StartsWithSession(
        std::optional<std::string>("[Desktop Entry]\nName=A\n[Desktop Action x]\nHidden=true\n")));
    EXPECT_FALSE(StartsWithSession(std::optional<std::string>("[Desktop Entry]\nHidden=true\n")));
    EXPECT_TRUE(StartsWithSession(std::optional<std::string>("[Desktop Entry]\nHidden=false\n")));
    EXPECT_FALSE(
        StartsWithSession(std::optional<std::string>("[Desktop Entry]\n Hidden = true\n")));
}

}  // namespace
}  // namespace nuvaro
