/*
 * Checks which work folder and daemon executable are chosen on Windows. The environment reaches
 * the choosing functions through a lookup function, so the tests can fix LOCALAPPDATA without
 * touching the process's own variables. Where the answer depends on what exists on disk, the test
 * builds real files and folders under a temporary directory first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "builtin/Settings.h"
#include "support/TempDir.h"
#include "user/WorkFolder.h"

namespace nuvaro {
namespace {

namespace fs = std::filesystem;

// The returned function keeps a reference to Vars and hands out pointers into its strings, so the
// map must outlive it; a temporary map would leave it dangling. A name that is absent gives null,
// as getenv does.
TEnvFn Env(const std::map<std::string, std::string>& Vars) {
    return [&Vars](const char* Name) -> const char* {
        auto It = Vars.find(Name);
        return It == Vars.end() ? nullptr : It->second.c_str();
    };
}

void Touch(const fs::path& Path) {
    std::ofstream(Path).put('x');
}

TEST(WorkFolderWindows, StartFolderWithAConfigurationElseLocalAppData) {
    test::TTempDir Root;
    const std::map<std::string, std::string> Vars{
        {"LOCALAPPDATA", "C:\\Users\\me\\AppData\\Local"}};
    // Either file alone is enough. Each gets a start folder of its own, so that one cannot stand
    // in for the other.
    for (const char* Entry : {"nuvaro.conf", "nuvaro.conf.orig"}) {
        const fs::path Start = Root.Path / (std::string("start-") + Entry);
        fs::create_directories(Start);
        Touch(Start / Entry);
        EXPECT_EQ(ChooseWorkFolder(Start.string(), Env(Vars)), Start.string()) << Entry;
    }
    fs::create_directories(Root.Path / "empty");
    // The folder exists and is not empty, yet a log is no configuration, so the choice falls
    // through to LOCALAPPDATA.
    Touch(Root.Path / "empty" / "client.log");
    EXPECT_EQ(ChooseWorkFolder((Root.Path / "empty").string(), Env(Vars)),
              "C:\\Users\\me\\AppData\\Local\\Nuvaro");
}

// A relative or empty LOCALAPPDATA is no folder: the profile's own is asked for instead.
TEST(WorkFolderWindows, PerUserFolderIsAlwaysAbsolute) {
    const std::map<std::string, std::string> Relative{{"LOCALAPPDATA", "AppData"}};
    const std::map<std::string, std::string> Unset;
    for (const auto* Vars : {&Relative, &Unset}) {
        const std::string Folder = PerUserFolder(Env(*Vars));
        // Leaves out the drive letter, which depends on the machine: "C:\Users" gives ":\".
        EXPECT_EQ(Folder.substr(1, 2), ":\\") << Folder;
        EXPECT_TRUE(Folder.ends_with("\\Nuvaro")) << Folder;
    }
}

TEST(WorkFolderWindows, MadeWithItsMissingParents) {
    test::TTempDir Root;
    const fs::path Folder = Root.Path / "AppData" / "Local" / "Nuvaro";
    MakePrivateFolder(Folder.string());
    MakePrivateFolder(Folder.string());  // a second time: nothing to do
    EXPECT_TRUE(fs::is_directory(Folder));
}

TEST(WorkFolderWindows, AFileInTheWayIsAnError) {
    test::TTempDir Root;
    Touch(Root.Path / "file");
    // First a file stands where a parent folder is needed, then where the folder itself belongs.
    EXPECT_THROW(MakePrivateFolder((Root.Path / "file" / "Nuvaro").string()), std::runtime_error);
    EXPECT_THROW(MakePrivateFolder((Root.Path / "file").string()), std::runtime_error);
}

TEST(WorkFolderWindows, DaemonFromTheSettingThenTheFolderThenTheInstallation) {
    test::TTempDir Root;
    const fs::path Installed = Root.Path / "Program Files" / "Nuvaro" / "nuvaro_daemon.exe";
    fs::create_directories(Installed.parent_path());
    Touch(Installed);
    const fs::path WithDaemon = Root.Path / "with";
    const fs::path Without = Root.Path / "without";
    fs::create_directories(WithDaemon);
    fs::create_directories(Without);
    Touch(WithDaemon / "nuvaro_daemon.exe");
    Touch(Without / "nuvaro_daemon");  // no program on Windows
    struct TCase {
        const char* Configured;
        fs::path Folder;
        std::string Installed;
        std::string Expected;
    };
    // The rows go down the order of preference: a configured path wins even over a daemon in the
    // folder, and the relative name is what remains when nothing is found.
    const TCase Cases[] = {
        {"D:\\d.exe", WithDaemon, Installed.string(), "D:\\d.exe"},
        {nullptr, WithDaemon, Installed.string(), "./nuvaro_daemon.exe"},
        {nullptr, Without, Installed.string(), Installed.string()},
        {nullptr, Without, "", "./nuvaro_daemon.exe"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(ChooseDaemonPath(Case.Configured, Case.Folder.string(), Case.Installed),
                  Case.Expected)
            << (Case.Configured ? Case.Configured : "(unset)") << " " << Case.Folder;
}

}  // namespace
}  // namespace nuvaro
