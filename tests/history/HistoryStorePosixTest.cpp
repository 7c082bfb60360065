/*
 * Adds what only a POSIX file system can show about the history file: its permission bits, and two
 * kinds of file that must not be read although their content is valid. The two go into the
 * UnreadableHistory suite, whose test body is in HistoryStoreTest.cpp.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "history/History.h"
#include "history/HistoryStore.h"
#include "tests/history/UnreadableHistory.h"

namespace nuvaro {

// It stands outside the unnamed namespace because HistoryStoreTest.cpp declares and calls it.
bool RunsAsRoot() {
    return geteuid() == 0;
}

namespace {

namespace fs = std::filesystem;
using test::TBadFile;
using test::UnreadableHistory;

TEST(HistoryStorePosixTest, ASavedHistoryIsTheUsersAlone) {
    const test::TTempDir Dir;
    const std::string File = Dir.File(kHistoryFileName);
    SaveHistory(File, THistory());
    struct stat Status {};
    ASSERT_EQ(stat(File.c_str(), &Status), 0);
    // The mask drops the file type, which st_mode holds as well.
    EXPECT_EQ(Status.st_mode & 0777, 0600u);
}

INSTANTIATE_TEST_SUITE_P(
    PosixFiles, UnreadableHistory,
    ::testing::Values(TBadFile{"Symlinked",
                               [](const test::TTempDir& Dir, const std::string& File) {
                                   // The link's target is a readable history, so the link itself
                                   // is the reason for the refusal.
                                   fs::create_symlink(Dir.File("elsewhere.txt"), File);
                               }},
                      TBadFile{"ForeignOwned",
                               [](const test::TTempDir& Dir, const std::string& File) {
                                   fs::copy_file(Dir.File("elsewhere.txt"), File);
                                   // Giving a file away needs root, hence the flag below that lets
                                   // the test skip.
                                   ASSERT_EQ(chown(File.c_str(), 65534, 65534), 0);
                               },
                               true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace nuvaro
