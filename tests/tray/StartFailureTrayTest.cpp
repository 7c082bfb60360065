// A tray started from the menu or with the session has nobody who reads its standard error: when
// its control channel has no place that only its user can take, it says so in a box as well.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/TempDir.h"
#include "tray/Desktop.h"
#include "tray/Process.h"
#include "tray/ShellRun.h"

namespace nuvaro {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A user without an account, whose folder's name in /tmp the test takes first.
constexpr uid_t kUser = 54321;

TEST(StartFailureTrayTest, NoPlaceForTheControlChannelIsShownInABox) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to start the shell as another user";
    if (TBuild::Shell().empty()) GTEST_SKIP() << "no shell in this build";
    const std::string Squat = "/tmp/nuvaro-shell-" + std::to_string(kUser);
    ASSERT_FALSE(fs::exists(fs::symlink_status(Squat))) << Squat << " is there already";
    test::TTempDir Dir;
    // The user may pass through; their runtime directory is too long a path for a socket (and
    // Qt, which wants a private one, takes it), the home is not theirs to write.
    fs::permissions(Dir.Path, fs::perms(0755));
    const std::string Runtime = Dir.File(std::string(100, 'r'));
    fs::create_directory(Dir.File("home"));
    fs::create_directory(Dir.File("work"));
    fs::create_directory(Runtime);
    fs::permissions(Runtime, fs::perms::owner_all);
    Dir.Write("work/nuvaro.conf", "");
    for (const std::string& Theirs : {Dir.File("work"), Runtime})
        ASSERT_EQ(chown(Theirs.c_str(), kUser, kUser), 0);
    // Taken, and given back however the test ends.
    const struct TSquat {
        explicit TSquat(std::string Name) : Path(std::move(Name)) { std::ofstream{Path}; }
        ~TSquat() {
            std::error_code Ignored;
            fs::remove(Path, Ignored);
        }
        std::string Path;
    } Taken(Squat);

    const TDesktop Desktop(Dir.Path.string(), false);
    TEnv Env = Desktop.Env();
    Env.insert({{"HOME", Dir.File("home")}, {"XDG_RUNTIME_DIR", Runtime}});
    TProcess Shell(TSpawn{{"/usr/bin/setpriv", "--reuid=" + std::to_string(kUser),
                           "--regid=" + std::to_string(kUser), "--clear-groups", TBuild::Shell()},
                          InheritedEnv(Env),
                          Dir.File("work"),
                          {},
                          Dir.File("shell.err")});
    std::vector<TWindowInfo> Boxes;
    const bool Shown =
        WaitUntil([&] { return !(Boxes = Desktop.WindowsNamed("nuvaro_shell")).empty(); }, 60s);
    const std::string Err = ReadFile(Dir.File("shell.err"));
    ASSERT_TRUE(Shown) << "no box\n" << Err;
    EXPECT_NE(Err.find("nuvaro_shell: no place for the control channel that only this user can "
                       "take: " +
                       Runtime + "/nuvaro-shell is too long for a socket (" +
                       std::to_string(Runtime.size() + 13) + " bytes, at most 107); " + Squat +
                       " is not a folder; cannot create " + Dir.File("home/.local") + ": "),
              std::string::npos)
        << Err;
    EXPECT_TRUE(Shell.Running());

    // OK ends it, with the failure's exit status.
    ASSERT_TRUE(Desktop.Xdotool(
        {"mousemove", "--window", std::to_string(Boxes.front().Id), "10", "10", "key", "Return"}));
    ASSERT_TRUE(Shell.WaitExit(30s));
    EXPECT_TRUE(WIFEXITED(Shell.Status()) && WEXITSTATUS(Shell.Status()) == 1) << Shell.Status();
}

}  // namespace
}  // namespace nuvaro
