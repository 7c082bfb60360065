/*
 * Checks on Windows what TConfig::LoadFromFile reports for a path it cannot open as a disk file,
 * and that a file held open by a writer still loads. LoadError turns the thrown EFOpenError into
 * its text, and Expected builds the text to compare it with from the full path and a reason. The
 * table covers failures the system names by an error code; the later tests cover a relative name,
 * a pipe, the NUL device and sharing.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>

#include "config/Config.h"
#include "config/Errors.h"
#include "config/SystemErrorWindows.h"
#include "support/TempDir.h"

namespace nuvaro {
namespace {

std::string LoadError(const std::string& Path) {
    try {
        TConfig Config;
        Config.LoadFromFile(Path);
    } catch (const EFOpenError& Error) {
        return Error.what();
    }
    // Equals no text that Expected builds, so a load that succeeds fails the comparison.
    return "no error";
}

std::string Expected(const std::string& Path, const std::string& Reason) {
    return "Cannot open file \"" + FullPathName(Path) + "\". " + Reason;
}

struct OpenCase {
    const char* Name;
    const char* Entry;  // in the test's folder
    DWORD Code;
};

// GoogleTest finds this by the namespace of OpenCase, so it must stay beside the struct.
void PrintTo(const OpenCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class ReaderOpenWindows : public testing::TestWithParam<OpenCase> {};

TEST_P(ReaderOpenWindows, NamesTheFullPathAndTheSystemsText) {
    test::TTempDir Dir;
    // Only the Folder case needs this: opening a directory as a file gives ERROR_ACCESS_DENIED.
    CreateDirectoryA(Dir.File("folder").c_str(), nullptr);
    const std::string Path = Dir.File(GetParam().Entry);
    EXPECT_EQ(LoadError(Path), Expected(Path, SystemErrorText(GetParam().Code)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderOpenWindows,
    testing::Values(OpenCase{"MissingFile", "absent.conf", ERROR_FILE_NOT_FOUND},
                    OpenCase{"MissingFolder", "absent\\x.conf", ERROR_PATH_NOT_FOUND},
                    OpenCase{"Folder", "folder", ERROR_ACCESS_DENIED}),
    [](const testing::TestParamInfo<OpenCase>& Info) { return Info.param.Name; });

TEST(ReaderOpenWindows, RelativeNameIsReportedAsFullPath) {
    const std::string Relative = ".\\no-such-dir\\.\\x.conf";
    const std::string Message = LoadError(Relative);
    EXPECT_EQ(Message, Expected(Relative, SystemErrorText(ERROR_PATH_NOT_FOUND)));
    // Expected calls FullPathName too, so equality alone would not show a bad expansion. These two
    // look for a drive and for a leftover dot step.
    EXPECT_NE(Message.find(":\\"), std::string::npos) << Message;
    EXPECT_EQ(Message.find("\\.\\"), std::string::npos) << Message;
}

// A pipe or a device is never read from: reading one could block the shell for good.
TEST(ReaderOpenWindows, OnlyADiskFileIsRead) {
    const std::string Pipe =
        "\\\\.\\pipe\\nuvaro-reader-test-" + std::to_string(GetCurrentProcessId());
    // The pipe must exist while LoadError runs; otherwise the open itself would fail with a system
    // error.
    const HANDLE Server = CreateNamedPipeA(Pipe.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1,
                                           4096, 4096, 0, nullptr);
    ASSERT_NE(Server, INVALID_HANDLE_VALUE);
    EXPECT_EQ(LoadError(Pipe), Expected(Pipe, "Not a regular file"));
    CloseHandle(Server);
    EXPECT_EQ(LoadError("NUL"), Expected("NUL", "Not a regular file"));
}

TEST(ReaderOpenWindows, AFileOpenForWritingElsewhereIsRead) {
    test::TTempDir Dir;
    const std::string Path = Dir.Write("nuvaro.conf", "[server]\nport = 7\n");
    // The share flags let a reader in, but the reader must also allow writing when it opens the
    // file, or Windows refuses it.
    const HANDLE Writer =
        CreateFileA(Path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(Writer, INVALID_HANDLE_VALUE);
    TConfig Config;
    EXPECT_TRUE(Config.LoadFromFile(Path));
    EXPECT_EQ(Config.Server.PortCount, 1);
    CloseHandle(Writer);
}

}  // namespace
}  // namespace nuvaro
