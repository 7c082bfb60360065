#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <ostream>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "config/AtomicFile.h"
#include "config/Config.h"
#include "config/Errors.h"
#include "support/TempDir.h"

namespace nuvaro {
namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const std::string& Path) {
    struct stat St {};
    ::stat(Path.c_str(), &St);
    return St.st_mode & 07777;
}

size_t EntriesIn(const fs::path& Dir) {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(Dir), fs::directory_iterator()));
}

// The file holds passwords: whatever mode it had, a save leaves it readable by its owner only.
TEST(AtomicFile, EverySaveLeavesThePrivateMode) {
    test::TTempDir Dir;
    const auto File = Dir.File("nuvaro.conf");
    ReplaceFileAtomically(File, "new");
    EXPECT_EQ(test::TTempDir::Read(File), "new");
    EXPECT_EQ(ModeOf(File), 0600u);
    for (const mode_t Mode : {0644, 0640, 0666, 0604, 0700}) {
        ASSERT_EQ(::chmod(File.c_str(), Mode), 0);
        ReplaceFileAtomically(File, std::to_string(Mode));
        EXPECT_EQ(test::TTempDir::Read(File), std::to_string(Mode));
        EXPECT_EQ(ModeOf(File), 0600u) << std::oct << Mode;
    }
    EXPECT_EQ(EntriesIn(Dir.Path), 1u);
}

// A symbolic link at the name, to a file or to nothing yet, is replaced by a private file; what
// it pointed to keeps its content and mode, and nothing is created there.
TEST(AtomicFile, ASymbolicLinkIsReplacedAndWhatItPointedToIsLeftAlone) {
    test::TTempDir Dir;
    fs::create_directory(Dir.File("elsewhere"));
    const auto Planted = Dir.Write("elsewhere/planted.conf", "old");
    ASSERT_EQ(::chmod(Planted.c_str(), 0644), 0);
    const struct {
        const char* Name;
        std::string Target;
    } Cases[] = {{"to a file", Planted}, {"to nothing yet", Dir.File("elsewhere/later.conf")}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const auto File = Dir.File("nuvaro.conf");
        fs::remove(File);
        fs::create_symlink(Case.Target, File);
        ReplaceFileAtomically(File, "passwd = secret");
        EXPECT_FALSE(fs::is_symlink(fs::symlink_status(File)));
        EXPECT_EQ(test::TTempDir::Read(File), "passwd = secret");
        EXPECT_EQ(ModeOf(File), 0600u);
    }
    EXPECT_EQ(test::TTempDir::Read(Planted), "old");
    EXPECT_EQ(ModeOf(Planted), 0644u);
    EXPECT_FALSE(fs::exists(fs::symlink_status(Dir.File("elsewhere/later.conf"))));
    EXPECT_EQ(EntriesIn(Dir.File("elsewhere")), 1u);
}

struct CreateCase {
    const char* Name;
    const char* Target;  // relative to the test directory
    const char* Reason;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CreateCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class AtomicFileCreateError : public testing::TestWithParam<CreateCase> {};

TEST_P(AtomicFileCreateError, RaisesWithFullPathAndLeavesEverythingAsItWas) {
    test::TTempDir Dir;
    fs::create_directory(Dir.File("subdir"));
    const std::string Target = Dir.File(GetParam().Target);
    try {
        ReplaceFileAtomically(Target, "x");
        FAIL();
    } catch (const EFCreateError& Error) {
        EXPECT_EQ(Error.what(), "Cannot create file \"" + Target + "\". " + GetParam().Reason);
    }
    EXPECT_EQ(EntriesIn(Dir.Path), 1u);
    EXPECT_TRUE(fs::is_empty(Dir.File("subdir")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AtomicFileCreateError,
    testing::Values(CreateCase{"MissingDirectory", "missing/nuvaro.conf",
                               "No such file or directory"},
                    CreateCase{"TargetIsADirectory", "subdir", "Is a directory"}),
    [](const testing::TestParamInfo<CreateCase>& Info) { return Info.param.Name; });

// A write that stores fewer bytes than the text holds (here: the file size limit) must leave the
// old file intact and no temporary file behind.
TEST(AtomicFile, ShortWriteRaisesStreamWriteErrorAndKeepsTheOldFile) {
    test::TTempDir Dir;
    const auto File = Dir.Write("nuvaro.conf", "old content");
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit Limit {
            16, 16
        };
        ::setrlimit(RLIMIT_FSIZE, &Limit);
        try {
            ReplaceFileAtomically(File, std::string(4096, 'n'));
        } catch (const EWriteError& Error) {
            ::_exit(std::string(Error.what()) == "Stream write error" ? 0 : 2);
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(4);
    }
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 0);
    EXPECT_EQ(test::TTempDir::Read(File), "old content");
    EXPECT_EQ(EntriesIn(Dir.Path), 1u);
}

// A save killed in the middle of writing (here by the file size limit's signal) leaves the old
// file and no copy of the new content next to it.
TEST(AtomicFile, SaveKilledWhileWritingLeavesNoCopy) {
    test::TTempDir Dir;
    const auto File = Dir.Write("nuvaro.conf", "old content");
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        const struct rlimit NoCore { 0, 0 };
        ::setrlimit(RLIMIT_CORE, &NoCore);
        const struct rlimit Limit { 16, 16 };
        ::setrlimit(RLIMIT_FSIZE, &Limit);
        try {
            ReplaceFileAtomically(File, std::string(4096, 'n'));
        } catch (...) {
        }
        ::_exit(0);
    }
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFSIGNALED(Status));
    EXPECT_EQ(WTERMSIG(Status), SIGXFSZ);
    EXPECT_EQ(test::TTempDir::Read(File), "old content");
    EXPECT_EQ(EntriesIn(Dir.Path), 1u);
}

// Copies that killed saves left under the writer's temporary names go at the next save; nothing
// else does, however alike its name.
TEST(AtomicFile, SaveSweepsOnlyItsOwnLeftovers) {
    test::TTempDir Dir;
    const auto File = Dir.Write("nuvaro.conf", "old");
    const std::vector<std::string> Swept{".nuvaro.conf.Ab12Cd", ".nuvaro.conf.zzzzzz"};
    std::vector<std::string> Kept{".nuvaro.conf.Ab12C",     ".nuvaro.conf.Ab12Cde",
                                  ".nuvaro.conf.Ab-2Cd",    ".other.conf.Ab12Cd",
                                  "nuvaro.conf.Ab12Cd",     ".nuvaro.conf",
                                  "sub/.nuvaro.conf.Ab12Cd"};
    fs::create_directory(Dir.File("sub"));
    for (const auto& Name : Swept) Dir.Write(Name, "secret");
    for (const auto& Name : Kept) Dir.Write(Name, "keep");
    fs::create_directory(Dir.File(".nuvaro.conf.dir123"));
    fs::create_symlink("nuvaro.conf.Ab12Cd", Dir.File(".nuvaro.conf.lnk123"));
    Kept.insert(Kept.end(), {".nuvaro.conf.dir123", ".nuvaro.conf.lnk123"});
    if (::geteuid() == 0) {
        // Another user's file of that name is not ours to remove.
        Dir.Write(".nuvaro.conf.OtHeR1", "theirs");
        ASSERT_EQ(::chown(Dir.File(".nuvaro.conf.OtHeR1").c_str(), 65534, 65534), 0);
        Kept.push_back(".nuvaro.conf.OtHeR1");
    }

    ReplaceFileAtomically(File, "new");
    EXPECT_EQ(test::TTempDir::Read(File), "new");
    for (const auto& Name : Swept)
        EXPECT_FALSE(fs::exists(fs::symlink_status(Dir.File(Name)))) << Name;
    for (const auto& Name : Kept)
        EXPECT_TRUE(fs::exists(fs::symlink_status(Dir.File(Name)))) << Name;
}

// A process killed at any moment while saving leaves the old or the new complete file.
TEST(AtomicFile, KilledWhileSavingLeavesACompleteFile) {
    test::TTempDir Dir;
    const auto File = Dir.File("nuvaro.conf");
    TConfig A;
    A.Server.Log = std::string(20000, 'a');
    TConfig B;
    B.Server.Log = std::string(60000, 'b');
    auto Ignore = [](const std::string&) {};
    const std::string TextA = A.BuildFileText(Ignore);
    const std::string TextB = B.BuildFileText(Ignore);
    A.SaveToFile(File, Ignore);

    std::mt19937 Random(20261215);
    std::uniform_int_distribution<int> Delay(0, 4000);
    for (int Round = 0; Round < 300; ++Round) {
        const pid_t Child = ::fork();
        ASSERT_GE(Child, 0);
        if (Child == 0) {
            for (unsigned I = 0;; ++I) ((I % 2) ? A : B).SaveToFile(File, Ignore);
        }
        ::usleep(static_cast<useconds_t>(Delay(Random)));
        ::kill(Child, SIGKILL);
        ::waitpid(Child, nullptr, 0);
        const std::string OnDisk = test::TTempDir::Read(File);
        ASSERT_TRUE(OnDisk == TextA || OnDisk == TextB)
            << "round " << Round << ": " << OnDisk.size() << " bytes";
    }
    // Whatever the kills left behind is gone after the next save.
    A.SaveToFile(File, Ignore);
    EXPECT_EQ(EntriesIn(Dir.Path), 1u);
}

}  // namespace
}  // namespace nuvaro
