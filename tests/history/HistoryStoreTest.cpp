/*
 * Checks what loading does when the history file is missing, damaged, of the wrong kind or too
 * large. ReadHistory throws on such a file, while LoadHistory renames it aside, returns an empty
 * history and describes the problem for the user. The parameterized test runs that whole path,
 * from the bad file to a new history saved under the same name, for each way of making a bad file
 * that an instantiation supplies. The remaining tests look at the message's text and at the limits
 * on size and number of days.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "config/Errors.h"
#include "history/Billing.h"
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

// Four different figures, so a field that was lost or swapped on the way through the file would
// show in the comparison.
THistory OneDay() {
    THistory History;
    History.Settled[Day] = {Day, 1, 2, 3, 4};
    return History;
}

// The names in the folder other than those given.
std::vector<std::string> OtherNames(const test::TTempDir& Dir,
                                    std::initializer_list<std::string> Known) {
    // The order of the names is whatever the folder iterator gives, so a caller should not rely on
    // it.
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
    // A first start has no file yet. That must not be reported as a problem, unlike the empty file
    // among the cases at the end.
    const TLoadedHistory Loaded = LoadHistory(File);
    EXPECT_EQ(Loaded.History, THistory());
    EXPECT_FALSE(Loaded.Problem);
    SaveHistory(File, OneDay());
    EXPECT_EQ(LoadHistory(File).History, OneDay());
}

// Such a file is renamed aside, never deleted or followed; the user is told, and a new history
// begins and is saved in its place.
TEST_P(UnreadableHistory, IsSetAsideAndTold) {
    // The check comes before Make is called, since its chown would fail for an ordinary user.
    if (GetParam().NeedsRoot && !RunsAsRoot()) GTEST_SKIP() << "only root can give a file away";
    const test::TTempDir Dir;
    const std::string File = Dir.File(kHistoryFileName);
    // A valid history under another name: some cases link to it or copy it, and the others leave
    // it alone. It is written for each case, so the count of set-aside names below has to leave it
    // out.
    Dir.Write("elsewhere.txt", FormatHistory(OneDay()));
    GetParam().Make(Dir, File);

    // The plain read only throws and leaves the file where it is; LoadHistory still finds it
    // afterwards and sets it aside.
    EXPECT_THROW(ReadHistory(File), EConvertError);
    const TLoadedHistory Loaded = LoadHistory(File);
    EXPECT_EQ(Loaded.History, THistory());
    ASSERT_TRUE(Loaded.Problem);
    const std::string Problem = Loaded.Problem->Filled();
    EXPECT_NE(Problem.find("set aside"), std::string::npos) << Problem;
    // Saving is allowed because the old file is out of the way and cannot be overwritten.
    EXPECT_TRUE(Loaded.MaySave);
    // symlink_status does not follow a link, so a link left under this name would be noticed
    // whatever it points to.
    EXPECT_FALSE(fs::exists(fs::symlink_status(File)));
    const std::vector<std::string> Aside = OtherNames(Dir, {"elsewhere.txt"});
    ASSERT_EQ(Aside.size(), 1u);
    EXPECT_TRUE(Aside[0].starts_with(std::string(kHistoryFileName) + ".unreadable-")) << Aside[0];
    // The user has to be able to find the file, so the message must give the very name it now has.
    EXPECT_NE(Problem.find(Aside[0]), std::string::npos) << Problem;

    SaveHistory(File, OneDay());
    // The new history must be a file of its own and not be written through a link.
    EXPECT_FALSE(fs::is_symlink(File));
    EXPECT_EQ(ReadHistory(File), OneDay());
    EXPECT_EQ(test::TTempDir::Read(Dir.File("elsewhere.txt")), FormatHistory(OneDay()));
}

// The message quotes the file's bytes: what follows a control character, a NUL too, is shown,
// the control characters are not, and a field without end is cut short.
TEST(HistoryStoreTest, TheMessageOfACorruptFileShowsWholeWithoutControls) {
    const std::string Head =
        "nuvaro-history\t1\nlog\t0\t0000000000000000\t0\nsettled\t2026-03-15\t";
    const struct {
        const char* Name;
        // The NUL case gives its length of 9, as the string would otherwise end at the NUL. The
        // DEL case lists its characters, because "\x7f7" would be read as a single escape.
        std::string Field;
        // A quote holds at most 40 bytes of the field and never half a character. With 39 nines
        // before a two-byte letter, the 40th byte would be the letter's first half, so the letter
        // is dropped and 39 nines remain.
        std::string Quoted;
    } Cases[] = {
        {"a NUL", std::string("12\0\x1b[2J34", 9), "'12[2J34' is no number"},
        {"a CR and a DEL", std::string{'5', '\r', '6', '\x7f', '7'}, "'567' is no number"},
        {"a field without end", std::string(100000, '9') + "x",
         "'" + std::string(40, '9') + "...' is no number"},
        {"cut within a character", std::string(39, '9') + "\xd1\x8f" + "x",
         "'" + std::string(39, '9') + "...' is no number"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const test::TTempDir Dir;
        const std::string File = Dir.Write(kHistoryFileName, Head + Case.Field + "\t2\t3\t4\n");
        const TLoadedHistory Loaded = LoadHistory(File);
        ASSERT_TRUE(Loaded.Problem);
        const std::string Problem = Loaded.Problem->Filled();
        EXPECT_NE(Problem.find("line 3: " + Case.Quoted + ". It was set aside as"),
                  std::string::npos)
            << Problem.substr(0, 400);
        // Where char is signed, bytes of 0x80 and above are negative and would pass for control
        // characters without the cast.
        EXPECT_TRUE(std::none_of(Problem.begin(), Problem.end(), [](char C) {
            return static_cast<unsigned char>(C) < 0x20 || C == 0x7f;
        })) << Problem.substr(0, 400);
    }
}

// Two-digit years name a hundred years of days: a file far larger than a history can be is set
// aside without being read, and one of more days than a history holds does not read.
TEST(HistoryStoreTest, AFileLargerThanAnyHistoryIsSetAside) {
    const std::string Head = "nuvaro-history\t1\nlog\t0\t0000000000000000\t0\n";
    // Writes Count days in a row, each a correct line, so only the amount of text or the number of
    // days can be the reason for a refusal.
    const auto DaysFrom = [](TDate Date, size_t Count) {
        std::string Text;
        for (size_t I = 0; I < Count; ++I, Date = AddDays(Date, 1))
            Text += "settled\t" + IsoDate(Date) + "\t1\t1\t1\t1\n";
        return Text;
    };
    // The two cases meet different checks. 200000 lines of 27 bytes are 5.4 million bytes and fail
    // on the size; kMaxHistoryDays + 1 short lines pass that and fail on the count.
    const struct {
        const char* Name;
        std::string Text;
        const char* Reason;
    } Cases[] = {
        {"two hundred thousand days", Head + DaysFrom({1000, 1, 1}, 200000),
         "more than such a file can hold"},
        {"one day more than a history holds", Head + DaysFrom({1900, 1, 1}, kMaxHistoryDays + 1),
         "more days than a history holds"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const test::TTempDir Dir;
        const std::string File = Dir.Write(kHistoryFileName, Case.Text);
        const TLoadedHistory Loaded = LoadHistory(File);
        // None of the days is kept, not even those that would have fitted.
        EXPECT_EQ(Loaded.History, THistory());
        ASSERT_TRUE(Loaded.Problem);
        const std::string Problem = Loaded.Problem->Filled();
        EXPECT_NE(Problem.find(Case.Reason), std::string::npos) << Problem;
        EXPECT_NE(Problem.find("set aside"), std::string::npos) << Problem;
        EXPECT_FALSE(fs::exists(File));
    }
}

// These cases need no particular platform or user. An empty file counts as damaged, since even a
// history without days has its header and log line.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableHistory,
    ::testing::Values(TBadFile{"Corrupt",
                               [](const test::TTempDir&, const std::string& File) {
                                   // The log line lacks two of its three fields. The stream is a
                                   // temporary and closes at the end of the statement, so the text
                                   // is on disk before the test reads it.
                                   std::ofstream(File) << "nuvaro-history\t1\nlog\t0\n";
                               }},
                      TBadFile{"Empty", [](const test::TTempDir&,
                                           const std::string& File) { std::ofstream{File}; }},
                      TBadFile{"AFolder",
                               [](const test::TTempDir&, const std::string& File) {
                                   // A folder cannot be read as a file, but it can be renamed
                                   // aside like one.
                                   fs::create_directory(File);
                               }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace nuvaro
