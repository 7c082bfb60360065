/*
 * Makes the Debian package with cpack, unpacks it into a temporary folder without installing it,
 * and tests the result. The fixture does this anew for each test, so none sees files another has
 * left. Three tests look at the package at rest: its file list and dependencies, its stripped
 * programs, and its manual page against the help text. The last one runs the unpacked shell twice
 * as a new user, first without and then with a configuration, and follows it down to the daemon it
 * starts.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "tray/Process.h"
#include "tray/ShellRun.h"
#include "tray/Sites.h"
#include "tray/TrayFixture.h"

namespace nuvaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Everything the package may hold besides the folders on the way to these files.
const std::set<std::string> kPackagedFiles = {
    "./usr/bin/nuvaro_shell",
    "./usr/libexec/nuvaro/nuvaro_daemon",
    "./usr/libexec/nuvaro/nuvaro-shell-gnome.so",
    "./usr/libexec/nuvaro/nuvaro-shell-http.so",
    "./usr/share/applications/nuvaro-shell.desktop",
    "./etc/xdg/autostart/nuvaro-shell.desktop",
    "./usr/share/icons/hicolor/scalable/apps/nuvaro-shell.svg",
    "./usr/share/icons/hicolor/scalable/apps/nuvaro-shell-running.svg",
    "./usr/share/man/man1/nuvaro_shell.1.gz",
    "./usr/share/doc/nuvaro-shell/copyright",
    "./usr/share/doc/nuvaro-shell/changelog.gz",
    "./usr/share/metainfo/example.nuvaro.shell.metainfo.xml",
};

// One limit of ten minutes serves every tool, the packaging by cpack included. The exit code is
// left to the caller to check.
TRunResult RunTool(const std::vector<std::string>& Argv) {
    TSpawn Spawn;
    Spawn.Argv = Argv;
    Spawn.Env = InheritedEnv({});
    return RunCommand(Spawn, 10min);
}

// The package made from this build tree, unpacked; a fresh user with an empty home.
class TPackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip or a failed assertion in SetUp keeps the test's body from running, so the bodies
        // can rely on Package, Root and the folders being there.
        if (TBuild::Shell().empty() || TBuild::Daemon().empty() || TBuild::Sites().empty())
            GTEST_SKIP() << "the shell, the daemon and the sites are not all part of this build";
        Temp = std::make_unique<TTempDir>("nuvaro-package");
        const std::string Out = Temp->Path() + "/out";
        const TRunResult Made =
            RunTool({"/usr/bin/cpack", "-G", "DEB", "--config", NUVARO_CPACK_CONFIG, "-B", Out});
        ASSERT_EQ(Made.ExitCode, 0) << Made.Out << Made.Err;
        // cpack may leave its working folder beside the package, so the package is found by its
        // extension.
        for (const auto& Entry : fs::directory_iterator(Out))
            if (Entry.path().extension() == ".deb") Package = Entry.path().string();
        ASSERT_FALSE(Package.empty()) << Made.Out;
        Root = Temp->Path() + "/root";
        // Option -x only extracts the files: no maintainer script runs and the system's package
        // database stays untouched.
        ASSERT_EQ(RunTool({"/usr/bin/dpkg-deb", "-x", Package, Root}).ExitCode, 0);
        Home = Temp->Path() + "/home";
        Start = Temp->Path() + "/start";
        fs::create_directories(Home);
        fs::create_directories(Start);
        Runtime = std::make_unique<TTempDir>("nuvaro-package-run");
    }

    // HOME leads to the test's own folder, and PerUser names the place below it where the shell is
    // expected to keep its data, so the two belong together. The offscreen platform needs no
    // display.
    TEnv UserEnv() const {
        TEnv Env = {{"HOME", Home},
                    {"XDG_DATA_HOME", ""},
                    {"XDG_CONFIG_HOME", ""},
                    {"XDG_RUNTIME_DIR", Runtime->Path()},
                    {"QT_QPA_PLATFORM", "offscreen"},
                    {"DBUS_SESSION_BUS_ADDRESS", ""},
                    {"NUVARO_DAEMON", ""},
                    {"LC_ALL", "C.UTF-8"}};
        return Env;
    }

    std::string Shell() const { return Root + "/usr/bin/nuvaro_shell"; }
    std::string PerUser() const { return Home + "/.local/share/nuvaro"; }

    std::unique_ptr<TTempDir> Temp;
    std::unique_ptr<TTempDir> Runtime;
    std::string Package;
    std::string Root;
    std::string Home;
    std::string Start;
};

TEST_F(TPackageTest, HoldsTheProgramItsDaemonAndDesktopFilesOnly) {
    const TRunResult Listing = RunTool({"/usr/bin/dpkg-deb", "-c", Package});
    ASSERT_EQ(Listing.ExitCode, 0);
    std::set<std::string> Files;
    std::istringstream Lines(Listing.Out);
    std::string Line;
    while (std::getline(Lines, Line)) {
        // A listing line ends in the path, after its last space: "-rwxr-xr-x ...
        // ./usr/bin/nuvaro_shell" gives "./usr/bin/nuvaro_shell". A symbolic link's line would
        // give its target instead.
        const std::string Path = Line.substr(Line.rfind(' ') + 1);
        if (Line.front() != 'd') Files.insert(Path);
    }
    // Equal sets are asked for, so a file too many fails as well as a missing one; a new packaged
    // file has to be added to the list above.
    EXPECT_EQ(Files, kPackagedFiles) << Listing.Out;

    // The names are sought as parts of the field, so one with a suffix, such as libcurl4t64,
    // matches libcurl4 too.
    const TRunResult Depends = RunTool({"/usr/bin/dpkg-deb", "-f", Package, "Depends"});
    for (const char* Library :
         {"libqt6widgets6", "libqt6dbus6", "libcurl4", "libglib2.0-0", "libc6"})
        EXPECT_NE(Depends.Out.find(Library), std::string::npos) << Depends.Out;
}

// Even from a build with debug information, the packaged programs hold none, nor symbol tables.
TEST_F(TPackageTest, ProgramsAreStripped) {
    for (const char* Program : {"/usr/bin/nuvaro_shell", "/usr/libexec/nuvaro/nuvaro_daemon",
                                "/usr/libexec/nuvaro/nuvaro-shell-http.so",
                                "/usr/libexec/nuvaro/nuvaro-shell-gnome.so"}) {
        SCOPED_TRACE(Program);
        const TRunResult Sections = RunTool({"/usr/bin/readelf", "-S", "-W", Root + Program});
        ASSERT_EQ(Sections.ExitCode, 0) << Sections.Err;
        EXPECT_EQ(Sections.Out.find(".debug_"), std::string::npos);
        // Only the full symbol table must be gone; .dynsym, which the dynamic linker needs, stays
        // in a stripped program.
        EXPECT_EQ(Sections.Out.find(".symtab"), std::string::npos);
    }
}

// The manual page is made from --help: every option and variable the help names is in it, and
// the sections the help has not are there too.
TEST_F(TPackageTest, ManualPageHoldsEveryOptionAndVariableOfTheHelp) {
    TSpawn Man;
    Man.Argv = {"/usr/bin/man", "-l", Root + "/usr/share/man/man1/nuvaro_shell.1.gz"};
    // The wide page keeps long names from being broken across lines, and the C locale has hyphens
    // printed as plain ASCII, so that "--status" can be found as written.
    Man.Env = InheritedEnv({{"MANWIDTH", "200"}, {"MAN_KEEP_FORMATTING", ""}, {"LC_ALL", "C"}});
    const TRunResult Page = RunCommand(Man, 1min);
    ASSERT_EQ(Page.ExitCode, 0) << Page.Err;
    TSpawn Help;
    Help.Argv = {Shell(), "--help"};
    Help.Env = InheritedEnv(UserEnv());
    const TRunResult Text = RunCommand(Help, 1min);
    ASSERT_EQ(Text.ExitCode, 0) << Text.Err;

    std::istringstream Lines(Text.Out);
    std::string Line;
    int Named = 0;
    while (std::getline(Lines, Line)) {
        // "  --option ..." and "  VARIABLE ...": the first word of an indented line.
        if (Line.rfind("  ", 0) != 0 || Line.size() < 3 || Line[2] == ' ') continue;
        // In "  --status  text" the next space is at 10, so 10 - 2 = 8 characters are taken:
        // "--status". Without a further space the rest of the line is the name.
        const std::string Name = Line.substr(2, Line.find(' ', 2) - 2);
        EXPECT_NE(Page.Out.find(Name), std::string::npos) << Name << " is not in the page";
        ++Named;
    }
    // Without this, a help text in another layout would yield no names and the loop would pass
    // having compared nothing.
    EXPECT_GT(Named, 10) << Text.Out;
    for (const char* Section : {"\nOPTIONS\n", "\nENVIRONMENT\n", "\nFILES\n", "\nEXIT STATUS\n"})
        EXPECT_NE(Page.Out.find(Section), std::string::npos) << Section << Page.Out;
}

TEST_F(TPackageTest, FreshUserWorksInThePerUserFolderWithThePackagedDaemon) {
    // First start, no configuration anywhere: the per-user folder is made, private.
    TSpawn Spawn;
    Spawn.Argv = {Shell()};
    Spawn.Env = InheritedEnv(UserEnv());
    Spawn.WorkDir = Start;
    Spawn.StderrPath = Temp->Path() + "/shell.err";
    {
        TProcess First(Spawn);
        // The wait also ends when the shell exits, so an early end is reported by the next
        // assertion at once and not after 60 s.
        ASSERT_TRUE(
            WaitUntil([&] { return fs::is_directory(PerUser()) || !First.Running(); }, 60s));
        ASSERT_TRUE(First.Running()) << ReadFile(Spawn.StderrPath);
        struct stat Info {};
        ASSERT_EQ(stat(PerUser().c_str(), &Info), 0);
        // The mask drops the file type bits from st_mode; what remains must give access to the
        // owner alone.
        EXPECT_EQ(Info.st_mode & 0777, 0700u);
        First.Stop();
    }

    // With a configuration there, the packaged daemon runs in that folder.
    TSites Sites(Temp->Path(), kLogin, kPasswd, kBalance);
    const int ProxyPort = FreePort();
    TConfigOptions Options;
    WriteFile(PerUser() + "/nuvaro.conf", ConfigText(Options, ProxyPort));
    TEnv Env = UserEnv();
    for (const auto& [Name, Value] : Sites.SettingsEnv()) Env[Name] = Value;
    Env["NUVARO_SERVER_EU"] = kServerAddresses[0];
    Spawn.Env = InheritedEnv(Env);
    TProcess Second(Spawn);
    const std::string Daemon = fs::canonical(Root + "/usr/libexec/nuvaro/nuvaro_daemon").string();
    std::vector<pid_t> Daemons;
    ASSERT_TRUE(WaitUntil(
        [&] {
            // Each poll counts afresh; otherwise the same daemon would be added again by every
            // further round.
            Daemons.clear();
            // The daemon runs under a guard, a child of the shell.
            for (pid_t Guard : ChildrenOf(Second.Pid()))
                for (pid_t Child : ChildrenOf(Guard))
                    if (ProcessExe(Child) == Daemon) Daemons.push_back(Child);
            return Daemons.size() == 1 || !Second.Running();
        },
        60s))
        << ReadFile(Spawn.StderrPath);
    // The wait is also over when the shell has ended, so this makes sure there is a daemon before
    // front() is used.
    ASSERT_EQ(Daemons.size(), 1u) << ReadFile(Spawn.StderrPath);
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(Daemons.front()) + "/cwd"),
              fs::path(PerUser()));
    EXPECT_TRUE(WaitUntil([&] { return PortAccepts(ProxyPort); }, 30s));
    // The balance comes through the daemon: the packaged program's HTTP module was loaded.
    TSpawn Ask;
    Ask.Argv = {Root + "/usr/bin/nuvaro_shell", "--status"};
    Ask.Env = Spawn.Env;
    std::string Status;
    EXPECT_TRUE(WaitUntil(
        [&] {
            // A second, short run of the program reports the state; Status lies outside the lambda
            // so that a failure can show the last answer.
            Status = RunCommand(Ask, 10s).Out;
            return Status.find("tray\tRunningIcon") != std::string::npos;
        },
        30s))
        << Status << ReadFile(Spawn.StderrPath);
    Second.Stop();

    // Both runs were started in this folder, so a file either had left in its working folder would
    // show here.
    EXPECT_TRUE(fs::is_empty(Start)) << "the shell wrote where it was started";
    EXPECT_TRUE(fs::exists(PerUser() + "/nuvaro.conf"));
}

}  // namespace
}  // namespace nuvaro
