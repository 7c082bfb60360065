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

TEST(AtomicFile, NewFileIsPrivateAndExistingFileKeepsItsMode) {
    test::TTempDir Dir;
    const auto File = Dir.File("nuvaro.conf");
    ReplaceFileAtomically(File, "one");
    EXPECT_EQ(test::TTempDir::Read(File), "one");
    EXPECT_EQ(ModeOf(File), 0600u);

    ::chmod(File.c_str(), 0640);
    ReplaceFileAtomically(File, "two");
    EXPECT_EQ(test::TTempDir::Read(File), "two");
    EXPECT_EQ(ModeOf(File), 0640u);
    EXPECT_EQ(EntriesIn(Dir.Path), 1u);
}

TEST(AtomicFile, SymbolicLinkIsWrittenThrough) {
    test::TTempDir Dir;
    const auto Real = Dir.Write("real.conf", "old");
    fs::create_symlink(Real, Dir.File("nuvaro.conf"));
    ReplaceFileAtomically(Dir.File("nuvaro.conf"), "new");
    EXPECT_TRUE(fs::is_symlink(Dir.File("nuvaro.conf")));
    EXPECT_EQ(test::TTempDir::Read(Real), "new");

    // A link to a file that is not there yet creates that file and stays a link.
    fs::create_symlink("later.conf", Dir.File("dangling.conf"));
    ReplaceFileAtomically(Dir.File("dangling.conf"), "first");
    EXPECT_TRUE(fs::is_symlink(Dir.File("dangling.conf")));
    EXPECT_EQ(test::TTempDir::Read(Dir.File("later.conf")), "first");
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
}

}  // namespace
}  // namespace nuvaro
