/*
 * Runs ReplaceFileAtomically and TConfig::SaveToFile on real files in a temporary folder and
 * checks through the Windows API what is left on disk: content, access list, error text and stray
 * files. Counting the folder's entries shows whether a temporary file stayed behind. The failure
 * cases share one parameterised test, which sets up the obstacles and then aims a save at one
 * target. The kill test starts a separate program that saves to the same path, then compares the
 * file with texts built in this process, so both must use the same two configurations.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "config/AtomicFile.h"
#include "config/Config.h"
#include "config/Errors.h"
#include "config/SystemErrorWindows.h"
#include "config/UserSidWindows.h"
#include "support/TempDir.h"

namespace nuvaro {
namespace {

namespace fs = std::filesystem;

// Counts direct entries of the folder, dot files and subfolders included, without descending. One
// saved file gives 1; a temporary copy left beside it would give 2.
size_t EntriesIn(const fs::path& Dir) {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(Dir), fs::directory_iterator()));
}

TEST(AtomicFileWindows, WritesANewFileAndReplacesItLeavingNothingElse) {
    test::TTempDir Dir;
    const auto File = Dir.File("nuvaro.conf");
    ReplaceFileAtomically(File, "one");
    EXPECT_EQ(test::TTempDir::Read(File), "one");
    // The second save meets an existing target and a far longer text, 100000 bytes against 3, so
    // it covers replacing as well as creating.
    ReplaceFileAtomically(File, std::string(100000, 't'));
    EXPECT_EQ(test::TTempDir::Read(File), std::string(100000, 't'));
    EXPECT_EQ(EntriesIn(Dir.Path), 1u);
}

// The passwords' file: its access list lets in the user (and the system itself) but no one else,
// also when it replaces a file that anyone could read. (Wine keeps no access lists of files: it
// reports one made from the Unix mode, which this check takes as Windows' own.)
TEST(AtomicFileWindows, TheFileIsTheUsersAlone) {
    test::TTempDir Dir;
    const auto File = Dir.File("nuvaro.conf");
    {
        // Start from a file that grants Everyone full access, so that a save which carried over
        // the old file's access list would be caught. The descriptor is allocated by the
        // conversion and must live until CreateFileA has used it.
        PSECURITY_DESCRIPTOR Open = nullptr;
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(
            "D:(A;;FA;;;WD)", SDDL_REVISION_1, &Open, nullptr));
        SECURITY_ATTRIBUTES Everyone{sizeof(SECURITY_ATTRIBUTES), Open, FALSE};
        // Opened with no sharing, so the handle has to be closed before the save, which would
        // otherwise run into a sharing violation.
        const HANDLE Old = CreateFileA(File.c_str(), GENERIC_WRITE, 0, &Everyone, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(Old, INVALID_HANDLE_VALUE);
        CloseHandle(Old);
        LocalFree(Open);
    }
    ReplaceFileAtomically(File, "passwd = secret\r\n");

    // Dacl points into the memory of Descriptor, so Descriptor alone is freed, and only after the
    // last use.
    PSECURITY_DESCRIPTOR Descriptor = nullptr;
    PACL Dacl = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoA(File.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, &Dacl, nullptr, &Descriptor),
              ERROR_SUCCESS);
    char* Text = nullptr;
    ASSERT_TRUE(ConvertSecurityDescriptorToStringSecurityDescriptorA(
        Descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &Text, nullptr));
    const std::string Sddl = Text;
    LocalFree(Text);
    // The second field holds the flags. It is empty here, so an entry inherited from the folder,
    // written with ID in that place, does not match and fails the check.
    const std::string User = "(A;;FA;;;" + CurrentUserSid() + ")";
    EXPECT_NE(Sddl.find(User), std::string::npos) << Sddl;
    // Walks the parenthesised entries. In "D:P(A;;FA;;;SY)" the bracket opens at 3 and closes at
    // 14, so 12 characters are cut out and the search goes on from 4. The user's entry is required
    // above; the system's is merely allowed.
    for (size_t Ace = Sddl.find('('); Ace != std::string::npos; Ace = Sddl.find('(', Ace + 1)) {
        const std::string Entry = Sddl.substr(Ace, Sddl.find(')', Ace) + 1 - Ace);
        EXPECT_TRUE(Entry == User || Entry == "(A;;FA;;;SY)") << Sddl;
    }
    LocalFree(Descriptor);
}

// Code is a Win32 error number. The expected message ends with what SystemErrorText returns for
// it, so no system wording is spelled out here.
struct CreateCase {
    const char* Name;
    const char* Target;  // in the test's folder
    DWORD Code;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CreateCase.
void PrintTo(const CreateCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class AtomicFileWindowsCreateError : public testing::TestWithParam<CreateCase> {};

// "locked.conf" is held open by a program that shares no writing, "readonly.conf" is read-only.
TEST_P(AtomicFileWindowsCreateError, RaisesWithFullPathAndLeavesEverythingAsItWas) {
    test::TTempDir Dir;
    CreateDirectoryA(Dir.File("folder").c_str(), nullptr);
    Dir.Write("readonly.conf", "kept");
    SetFileAttributesA(Dir.File("readonly.conf").c_str(), FILE_ATTRIBUTE_READONLY);
    Dir.Write("locked.conf", "kept");
    // Held open across the save. Sharing only reads makes Windows refuse others who want to write,
    // rename or delete the file.
    const HANDLE Locker =
        CreateFileA(Dir.File("locked.conf").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(Locker, INVALID_HANDLE_VALUE);
    // Taken once the obstacles exist, so it counts folder, readonly.conf and locked.conf: 3.
    const size_t Before = EntriesIn(Dir.Path);

    const std::string Target = Dir.File(GetParam().Target);
    try {
        ReplaceFileAtomically(Target, "x");
        // ADD_FAILURE lets the test run on, whereas FAIL would return at once and skip closing the
        // handle and resetting the attribute.
        ADD_FAILURE() << "no error";
    } catch (const EFCreateError& Error) {
        EXPECT_EQ(Error.what(),
                  "Cannot create file \"" + Target + "\". " + SystemErrorText(GetParam().Code));
    }
    CloseHandle(Locker);
    // Windows refuses to delete a read-only file, so the attribute is cleared before the test
    // ends.
    SetFileAttributesA(Dir.File("readonly.conf").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(EntriesIn(Dir.Path), Before);
    EXPECT_TRUE(fs::is_empty(Dir.File("folder")));
    EXPECT_EQ(test::TTempDir::Read(Dir.File("readonly.conf")), "kept");
    EXPECT_EQ(test::TTempDir::Read(Dir.File("locked.conf")), "kept");
}

// The read-only case expects a refusal: a save must not clear the attribute to get its way. The
// last argument turns Name into the test's suffix, so names may hold only letters and digits and
// must differ.
INSTANTIATE_TEST_SUITE_P(
    Cases, AtomicFileWindowsCreateError,
    testing::Values(CreateCase{"MissingFolder", "missing\\nuvaro.conf", ERROR_PATH_NOT_FOUND},
                    CreateCase{"TargetIsAFolder", "folder", ERROR_ACCESS_DENIED},
                    CreateCase{"ReadOnlyFile", "readonly.conf", ERROR_ACCESS_DENIED},
                    CreateCase{"FileLockedByAnother", "locked.conf", ERROR_SHARING_VIOLATION}),
    [](const testing::TestParamInfo<CreateCase>& Info) { return Info.param.Name; });

// Copies that killed saves left under the writer's temporary names go at the next save; nothing
// else does, however alike its name.
TEST(AtomicFileWindows, SaveSweepsOnlyItsOwnLeftovers) {
    test::TTempDir Dir;
    const auto File = Dir.Write("nuvaro.conf", "old");
    // A leftover's name is a dot, the target's name, another dot and six letters or digits.
    const std::vector<std::string> Swept{".nuvaro.conf.Ab12Cd", ".nuvaro.conf.zzzzzz"};
    // Near misses: five characters, seven, a hyphen, another base name, no leading dot, no suffix,
    // a file in a subfolder. The last one fits the pattern but is a folder.
    const std::vector<std::string> Kept{".nuvaro.conf.Ab12C",       ".nuvaro.conf.Ab12Cde",
                                        ".nuvaro.conf.Ab-2Cd",      ".other.conf.Ab12Cd",
                                        "nuvaro.conf.Ab12Cd",       ".nuvaro.conf",
                                        "sub\\.nuvaro.conf.Ab12Cd", ".nuvaro.conf.dir123"};
    CreateDirectoryA(Dir.File("sub").c_str(), nullptr);
    CreateDirectoryA(Dir.File(".nuvaro.conf.dir123").c_str(), nullptr);
    for (const auto& Name : Swept) Dir.Write(Name, "secret");
    for (const auto& Name : Kept)
        if (Name != ".nuvaro.conf.dir123") Dir.Write(Name, "keep");

    ReplaceFileAtomically(File, "new");
    EXPECT_EQ(test::TTempDir::Read(File), "new");
    for (const auto& Name : Swept) EXPECT_FALSE(fs::exists(Dir.File(Name))) << Name;
    for (const auto& Name : Kept) EXPECT_TRUE(fs::exists(Dir.File(Name))) << Name;
}

// A process killed at any moment while saving leaves the old or the new complete file.
TEST(AtomicFileWindows, KilledWhileSavingLeavesACompleteFile) {
    test::TTempDir Dir;
    const auto File = Dir.File("nuvaro.conf");
    // The two texts differ in letter and length, so a cut or mixed file equals neither.
    TConfig A;
    A.Server.Log = std::string(20000, 'a');
    TConfig B;
    B.Server.Log = std::string(60000, 'b');
    auto Ignore = [](const std::string&) {};
    const std::string TextA = A.BuildFileText(Ignore);
    const std::string TextB = B.BuildFileText(Ignore);
    // Gives the first round a complete file even if its process dies before saving anything.
    A.SaveToFile(File, Ignore);

    std::mt19937 Random(20261216);
    std::uniform_int_distribution<DWORD> Delay(0, 60);
    for (int Round = 0; Round < 20; ++Round) {
        // The macro is a string literal joined to its neighbours. The quotes keep paths with
        // spaces whole, and CreateProcessA takes a writable buffer, hence data().
        std::string Command = "\"" NUVARO_SAVE_LOOP "\" \"" + File + "\"";
        STARTUPINFOA Startup{};
        Startup.cb = sizeof Startup;
        PROCESS_INFORMATION Process{};
        ASSERT_TRUE(CreateProcessA(nullptr, Command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &Startup, &Process));
        // The kill lands 20 to 80 ms after the start, which leaves the process time to get going.
        Sleep(20 + Delay(Random));
        TerminateProcess(Process.hProcess, 1);
        // TerminateProcess returns before the process is gone. Waiting ensures that its file
        // handles are closed before the file is read.
        WaitForSingleObject(Process.hProcess, INFINITE);
        CloseHandle(Process.hThread);
        CloseHandle(Process.hProcess);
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
