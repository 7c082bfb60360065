/*
 * Checks where the program keeps its work folder, how that folder is made and guarded, and which
 * daemon path is taken. The tests work on real files in a temporary folder made for each test,
 * with a map standing in for the environment. The choosing functions are compared with expected
 * paths, while those that make or prepare a folder are judged by the permission bits left on disk
 * and by the errors thrown.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "builtin/Settings.h"
#include "user/WorkFolder.h"

namespace nuvaro {
namespace {

namespace fs = std::filesystem;

class TWorkFolderTest : public ::testing::Test {
protected:
    // mkdtemp replaces the six X characters in place, so Pattern holds the real path only after
    // the call. A failed assertion here keeps the test body from running.
    void SetUp() override {
        std::string Pattern = (fs::temp_directory_path() / "nuvaro-workfolder-XXXXXX").string();
        ASSERT_NE(mkdtemp(Pattern.data()), nullptr);
        Root = Pattern;
    }
    void TearDown() override { fs::remove_all(Root); }

    // The returned function reads Vars of the fixture, not a copy, so a second call to Env also
    // changes what earlier functions return. Use each one before asking for the next.
    TEnvFn Env(std::map<std::string, std::string> Values) {
        Vars = std::move(Values);
        return [this](const char* Name) -> const char* {
            auto It = Vars.find(Name);
            return It == Vars.end() ? nullptr : It->second.c_str();
        };
    }

    static void Touch(const fs::path& Path) { std::ofstream(Path).put('x'); }

    // The mask keeps the sticky bit as well as the nine permission bits. A path that cannot be
    // read gives 0, which differs from every mode expected of a folder here.
    static unsigned Mode(const fs::path& Path) {
        struct stat Info {};
        return stat(Path.c_str(), &Info) == 0 ? Info.st_mode & 07777 : 0;
    }

    fs::path Root;
    std::map<std::string, std::string> Vars;
};

TEST_F(TWorkFolderTest, StartFolderWithAConfigurationIsKept) {
    struct TCase {
        const char* Entry;
        bool Dangling;
    };
    for (const TCase& Case : {TCase{"nuvaro.conf", false}, TCase{"nuvaro.conf.orig", false},
                              TCase{"nuvaro.conf", true}}) {
        // The suffix keeps the two nuvaro.conf cases apart; in a shared folder the plain file
        // would already be there when the link is made.
        const fs::path Start =
            Root / (std::string("start-") + Case.Entry + (Case.Dangling ? "-link" : ""));
        fs::create_directories(Start);
        // The target is never created, so a check that follows links would find nothing. The
        // entry's presence alone must be enough to keep the start folder.
        if (Case.Dangling)
            fs::create_symlink(Root / "nowhere", Start / Case.Entry);
        else
            Touch(Start / Case.Entry);
        EXPECT_EQ(ChooseWorkFolder(Start.string(), Env({{"HOME", (Root / "home").string()}})),
                  Start.string())
            << Case.Entry;
    }
}

TEST_F(TWorkFolderTest, ElsewhereThePerUserFolder) {
    const std::string Home = (Root / "home").string();
    fs::create_directories(Root / "empty");
    // A file that is no configuration must not make the start folder count as a work folder.
    Touch(Root / "empty" / "client.log");
    struct TCase {
        std::map<std::string, std::string> Vars;
        std::string Expected;
    };
    const TCase Cases[] = {
        {{{"HOME", Home}}, Home + "/.local/share/nuvaro"},
        {{{"HOME", Home}, {"XDG_DATA_HOME", "/data/me"}}, "/data/me/nuvaro"},
        // The base directory rules ignore a relative value.
        {{{"HOME", Home}, {"XDG_DATA_HOME", "data"}}, Home + "/.local/share/nuvaro"},
        {{{"HOME", Home}, {"XDG_DATA_HOME", ""}}, Home + "/.local/share/nuvaro"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(ChooseWorkFolder((Root / "empty").string(), Env(Case.Vars)), Case.Expected);
}

TEST_F(TWorkFolderTest, TheSystemsConfigurationFoldersInTheirOrder) {
    struct TCase {
        std::map<std::string, std::string> Vars;
        std::vector<std::string> Expected;
    };
    // The last row splits into "xdg", "", "/etc/xdg" and "", of which only "/etc/xdg" is absolute.
    // With nothing set, the default is that same folder.
    const TCase Cases[] = {
        {{}, {"/etc/xdg"}},
        {{{"XDG_CONFIG_DIRS", ""}}, {"/etc/xdg"}},
        {{{"XDG_CONFIG_DIRS", "/opt/xdg:/etc/xdg"}}, {"/opt/xdg", "/etc/xdg"}},
        // The base directory rules ignore a relative folder, and an empty one between colons.
        {{{"XDG_CONFIG_DIRS", "xdg::/etc/xdg:"}}, {"/etc/xdg"}},
    };
    for (const TCase& Case : Cases) EXPECT_EQ(ConfigDirs(Env(Case.Vars)), Case.Expected);
}

TEST_F(TWorkFolderTest, MadePrivateWithMissingParentsOnly) {
    // A fixed mask makes the result independent of the caller's: folders made with default
    // permissions would come out as 0755 and fail the 0700 checks. The mask belongs to the whole
    // process, so it is put back afterwards.
    const mode_t Old = umask(022);
    fs::create_directories(Root / "home");
    fs::permissions(Root / "home", fs::perms(0755));
    const fs::path Folder = Root / "home" / ".local" / "share" / "nuvaro";
    MakePrivateFolder(Folder.string());
    MakePrivateFolder(Folder.string());  // a second time: nothing to do
    umask(Old);
    EXPECT_EQ(Mode(Folder), 0700u);
    EXPECT_EQ(Mode(Root / "home" / ".local"), 0700u);
    // A parent that already existed keeps its mode; only the ones made on the way are private.
    EXPECT_EQ(Mode(Root / "home"), 0755u);
}

// A folder of the user's own loses only the write permission of group and others; one that
// belongs to another user (only root can make one here) is refused and left as it was.
TEST_F(TWorkFolderTest, PreparedOnlyWhenNoOtherUserCanWriteIntoIt) {
    struct TCase {
        const char* Name;
        mode_t Mode;
        uid_t Owner;
        mode_t Expected;  // 0: refused
    };
    const uid_t Self = geteuid();
    // Picks an id that differs from the current user's even when the tests run as 65534.
    const uid_t Other = Self == 65534 ? 65533 : 65534;
    const TCase Cases[] = {
        {"private", 0700, Self, 0700},     {"readable", 0755, Self, 0755},
        {"open to all", 0777, Self, 0755}, {"group writable", 0770, Self, 0750},
        {"sticky", 01777, Self, 01755},    {"theirs", 0700, Other, 0},
        {"theirs, open", 0777, Other, 0},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        if (Case.Owner != Self && Self != 0) continue;  // needs root to give the folder away
        const fs::path Folder = Root / Case.Name;
        fs::create_directory(Folder);
        // Set explicitly because the process mask cuts the mode a new folder gets; under 022, 0777
        // would become 0755 and the case would test nothing.
        ASSERT_EQ(chmod(Folder.c_str(), Case.Mode), 0);
        // A group of -1 leaves the group unchanged.
        ASSERT_EQ(chown(Folder.c_str(), Case.Owner, static_cast<gid_t>(-1)), 0);
        // Expected is the mode without the bits 022: 0777 becomes 0755, 0770 becomes 0750, and
        // 01777 becomes 01755 with its sticky bit kept.
        if (Case.Expected != 0) {
            EXPECT_NO_THROW(PrepareWorkFolder(Folder.string()));
            EXPECT_EQ(Mode(Folder), Case.Expected);
            continue;
        }
        // Caught by hand so that the message can be checked too: it must name the folder and the
        // reason.
        try {
            PrepareWorkFolder(Folder.string());
            ADD_FAILURE() << "not refused";
        } catch (const std::runtime_error& Error) {
            EXPECT_NE(std::string(Error.what()).find(Folder.string() + " belongs to another user"),
                      std::string::npos)
                << Error.what();
        }
        EXPECT_EQ(Mode(Folder), Case.Mode);
        EXPECT_TRUE(fs::is_empty(Folder));
    }
}

TEST_F(TWorkFolderTest, AMissingFolderIsMadePrivate) {
    // Its parent "data" is missing as well, so preparing has to create both levels.
    const fs::path Folder = Root / "data" / "nuvaro";
    PrepareWorkFolder(Folder.string());
    EXPECT_EQ(Mode(Folder), 0700u);
}

TEST_F(TWorkFolderTest, AFileInTheWayIsAnError) {
    Touch(Root / "file");
    // First a file stands where a parent folder should be, then at the very path asked for.
    // Neither may pass as an existing folder.
    EXPECT_THROW(MakePrivateFolder((Root / "file" / "nuvaro").string()), std::runtime_error);
    EXPECT_THROW(MakePrivateFolder((Root / "file").string()), std::runtime_error);
}

TEST_F(TWorkFolderTest, DaemonFromTheSettingThenTheFolderThenTheInstallation) {
    const fs::path Installed = Root / "usr" / "libexec" / "nuvaro" / "nuvaro_daemon";
    fs::create_directories(Installed.parent_path());
    Touch(Installed);
    const fs::path WithDaemon = Root / "with";
    const fs::path Without = Root / "without";
    fs::create_directories(WithDaemon);
    fs::create_directories(Without);
    Touch(WithDaemon / "nuvaro_daemon");
    struct TCase {
        const char* Configured;
        fs::path Folder;
        std::string Installed;
        std::string Expected;
    };
    // A configured path wins as it stands, though the test never creates /opt/d; an empty one
    // counts as unset. The installed daemon is taken only if it exists and the folder has none.
    // When neither exists, the answer falls back to the relative path.
    const TCase Cases[] = {
        {"/opt/d", WithDaemon, Installed.string(), "/opt/d"},
        {nullptr, WithDaemon, Installed.string(), "./nuvaro_daemon"},
        {"", WithDaemon, Installed.string(), "./nuvaro_daemon"},
        {nullptr, Without, Installed.string(), Installed.string()},
        {nullptr, Without, (Root / "missing").string(), "./nuvaro_daemon"},
        {nullptr, Without, "", "./nuvaro_daemon"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(ChooseDaemonPath(Case.Configured, Case.Folder.string(), Case.Installed),
                  Case.Expected)
            << (Case.Configured ? Case.Configured : "(unset)") << " " << Case.Folder;
}

}  // namespace
}  // namespace nuvaro
