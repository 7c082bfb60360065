// The program's own settings in the real program on a test desktop, its windows driven from the
// keyboard as a user would: the language chosen in the settings window across a restart, a choice
// that the settings file cannot keep, and the picture its windows show.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tray/TrayFixture.h"
#include "tray/XConnection.h"

namespace nuvaro {
namespace {

using namespace std::chrono_literals;

constexpr const char* kRussianStatistics = "Статистика";

class TProgramSettingsTrayTest : public TTrayTest {
protected:
    // The shell with its settings file under ConfigHome(), once its start-up has run.
    void Start() {
        StartShell(ConfigText(TConfigOptions{}, ProxyPort), false,
                   {{"XDG_CONFIG_HOME", ConfigHome()}});
        ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();
    }

    std::string ConfigHome() const { return RunDir() + "/config"; }

    // The window titled Title, opened by a click on Item; 0 when it did not show.
    unsigned long Open(const std::string& Item, const std::string& Title) {
        Shell->Click(Item);
        std::vector<TWindowInfo> Windows;
        WaitUntil([&] { return !(Windows = Desktop->WindowsNamed(Title)).empty(); }, 30s);
        return Windows.empty() ? 0 : Windows.front().Id;
    }

    // On the settings window's program page, the language that Key picks in its list, and OK.
    void ChooseLanguage(unsigned long Window, const char* Key) {
        ASSERT_NE(Window, 0u);
        ASSERT_TRUE(Desktop->Xdotool({"windowfocus", "--sync", std::to_string(Window)}));
        for (const char* Each : {"alt+p", "alt+l", Key, "Return"})
            ASSERT_TRUE(Desktop->Xdotool({"key", Each}));
    }

    // The status once the menu's Statistics item reads Caption.
    TStatus StatusOnceCaptionIs(const std::string& Caption) {
        TStatus Status;
        EXPECT_TRUE(Shell->WaitStatus(
            [&](const TStatus& Now) { return Now.Caption("odayStatistics1") == Caption; }, Status))
            << Status.Raw;
        return Status;
    }
};

TEST_F(TProgramSettingsTrayTest, TheLanguageChosenInTheSettingsWindowHoldsAfterARestart) {
    Start();
    ChooseLanguage(Open("Settings1", "Settings"), "End");
    StatusOnceCaptionIs(kRussianStatistics);
    EXPECT_TRUE(Shell->Status().Messages.empty()) << Shell->Status().Raw;
    // Scripts read the window's name in English; its title is in the user's language.
    EXPECT_NE(Open("Settings1", "Настройки"), 0u);
    const TStatus Opened = Shell->Status();
    EXPECT_EQ(Opened.Dialogs, std::vector<std::string>{"Settings"}) << Opened.Raw;

    EXPECT_EQ(Shell->Command({"--click", "ShutDown1"}).ExitCode, 0);
    ASSERT_TRUE(Shell->Process().WaitExit(30s));
    Shell.reset();
    Start();
    EXPECT_EQ(Shell->Status().Caption("odayStatistics1"), kRussianStatistics)
        << Shell->Status().Raw;
}

// The tests run as root, whom no permission bits stop: a regular file where the settings' folder
// would be refuses every writer.
TEST_F(TProgramSettingsTrayTest, AChoiceThatCannotBeWrittenIsToldOnceAndHeldForTheRun) {
    WriteFile(ConfigHome(), "");
    Start();
    ChooseLanguage(Open("Settings1", "Settings"), "End");
    StatusOnceCaptionIs(kRussianStatistics);
    TStatus Told;
    EXPECT_TRUE(Shell->WaitStatus([](const TStatus& Now) { return !Now.Messages.empty(); }, Told));
    ASSERT_EQ(Told.Messages.size(), 1u) << Told.Raw;
    EXPECT_NE(Told.Messages.front().find(ConfigHome() + "/nuvaro/nuvaro-shell.conf"),
              std::string::npos)
        << Told.Raw;
    EXPECT_NE(Told.Messages.front().find(std::strerror(ENOTDIR)), std::string::npos) << Told.Raw;
    EXPECT_TRUE(Shell->Dismiss());

    // The next choice that cannot be written either is not told again.
    ChooseLanguage(Open("Settings1", "Настройки"), "Home");
    StatusOnceCaptionIs("Statistics");
    const TStatus After = Shell->Click("N5");
    EXPECT_TRUE(After.Messages.empty()) << After.Raw;
}

// The picture that the title bar and the taskbar show is the program's own, in every window.
TEST_F(TProgramSettingsTrayTest, TheProgramsWindowsCarryItsPicture) {
    Start();
    const TXConnection X(Desktop->Env().at("DISPLAY"));
    for (const auto& [Item, Title] :
         {std::pair{"Settings1", "Settings"}, std::pair{"TrafficHistory1", "Traffic history"}}) {
        SCOPED_TRACE(Item);
        const unsigned long Window = Open(Item, Title);
        ASSERT_NE(Window, 0u);
        // Width and height, then their pixels, for each size.
        EXPECT_GT(X.PropertyItems(Window, "_NET_WM_ICON"), 16u * 16u + 2u);
    }
}

}  // namespace
}  // namespace nuvaro
