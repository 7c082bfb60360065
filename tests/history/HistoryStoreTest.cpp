#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "config/Errors.h"
#include "history/HistoryFormat.h"
#include "history/HistoryStore.h"
#include "support/TempDir.h"
#include "tests/history/UnreadableHistory.h"

namespace nuvaro {

// Whether this test runs as root: only root can give a file to another user.
bool RunsAsRoot();

namespace {

using test::TBadFile;
using test::UnreadableHistory;

namespace fs = std::filesystem;

constexpr TDate Day{2026, 3, 15};

THistory OneDay() {
    THistory History;
    History.Settled[Day] = {Day, 1, 2, 3, 4};
    return History;
}

// The names in the folder other than those given.
std::vector<std::string> OtherNames(const test::TTempDir& Dir,
                                    std::initializer_list<std::string> Known) {
    std::vector<std::string> Names;
    for (const auto& Entry : fs::directory_iterator(Dir.Path)) {
        const std::string Name = Entry.path().filename().string();
        if (std::find(Known.begin(), Known.end(), Name) == Known.end()) Names.push_back(Name);
    }
    return Names;
}

TEST(HistoryStoreTest, AMissingFileIsAnEmptyHistory) {
    const test::TTempDir Dir;
    const std::string File = Dir.File(kHistoryFileName);
    const TLoadedHistory Loaded = LoadHistory(File);
    EXPECT_EQ(Loaded.History, THistory());
    EXPECT_FALSE(Loaded.Problem);
    SaveHistory(File, OneDay());
    EXPECT_EQ(LoadHistory(File).History, OneDay());
}

// Such a file is renamed aside, never deleted or followed; the user is told, and a new history
// begins and is saved in its place.
TEST_P(UnreadableHistory, IsSetAsideAndTold) {
    if (GetParam().NeedsRoot && !RunsAsRoot()) GTEST_SKIP() << "only root can give a file away";
    const test::TTempDir Dir;
    const std::string File = Dir.File(kHistoryFileName);
    Dir.Write("elsewhere.txt", FormatHistory(OneDay()));
    GetParam().Make(Dir, File);

    EXPECT_THROW(ReadHistory(File), EConvertError);
    const TLoadedHistory Loaded = LoadHistory(File);
    EXPECT_EQ(Loaded.History, THistory());
    ASSERT_TRUE(Loaded.Problem);
    const std::string Problem = Loaded.Problem->Filled();
    EXPECT_NE(Problem.find("set aside"), std::string::npos) << Problem;
    EXPECT_TRUE(Loaded.MaySave);
    EXPECT_FALSE(fs::exists(fs::symlink_status(File)));
    const std::vector<std::string> Aside = OtherNames(Dir, {"elsewhere.txt"});
    ASSERT_EQ(Aside.size(), 1u);
    EXPECT_TRUE(Aside[0].starts_with(std::string(kHistoryFileName) + ".unreadable-")) << Aside[0];
    EXPECT_NE(Problem.find(Aside[0]), std::string::npos) << Problem;

    SaveHistory(File, OneDay());
    EXPECT_FALSE(fs::is_symlink(File));
    EXPECT_EQ(ReadHistory(File), OneDay());
    EXPECT_EQ(test::TTempDir::Read(Dir.File("elsewhere.txt")), FormatHistory(OneDay()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableHistory,
    ::testing::Values(TBadFile{"Corrupt",
                               [](const test::TTempDir&, const std::string& File) {
                                   std::ofstream(File) << "nuvaro-history\t1\nlog\t0\n";
                               }},
                      TBadFile{"Empty", [](const test::TTempDir&,
                                           const std::string& File) { std::ofstream{File}; }},
                      TBadFile{"AFolder",
                               [](const test::TTempDir&, const std::string& File) {
                                   fs::create_directory(File);
                               }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace nuvaro
