#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>

#include "config/Errors.h"
#include "daemonlog/TrafficLog.h"
#include "support/TempDir.h"

namespace nuvaro {
namespace {

constexpr TDate Day{2008, 3, 14};

TEST(TrafficLogOpenWindows, EntriesThatAreNoReadableFileFailToOpen) {
    test::TTempDir Dir;
    TTrafficLog Log;
    const std::string Folder = Dir.File("client.log");
    std::filesystem::create_directory(Folder);
    EXPECT_THROW(Log.Open(Folder), EFOpenError);
    EXPECT_FALSE(Log.LogOpen());
    // A pipe of that name could block the reader: it is never followed.
    const std::string Pipe =
        "\\\\.\\pipe\\nuvaro-log-test-" + std::to_string(GetCurrentProcessId());
    const HANDLE Server = CreateNamedPipeA(Pipe.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1,
                                           4096, 4096, 0, nullptr);
    ASSERT_NE(Server, INVALID_HANDLE_VALUE);
    try {
        Log.Open(Pipe);
    } catch (const EFOpenError&) {
    }
    EXPECT_FALSE(Log.LogOpen());
    CloseHandle(Server);
}

// The daemon keeps writing, and may rename the log, while the shell has it open.
TEST(TrafficLogOpenWindows, TheWriterMayAppendAndRenameWhileTheLogIsOpen) {
    test::TTempDir Dir;
    const std::string LogPath = Dir.File("client.log");
    std::ofstream(LogPath, std::ios::binary) << "";
    TTrafficLog Log;
    Log.Open(LogPath);
    const std::string Line = "[14/03/08 21:15:07] ACCT: a:b:2048:1024:3000:1500\n";
    const HANDLE Writer = CreateFileA(LogPath.c_str(), FILE_APPEND_DATA | DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(Writer, INVALID_HANDLE_VALUE);
    DWORD Wrote = 0;
    ASSERT_TRUE(WriteFile(Writer, Line.data(), static_cast<DWORD>(Line.size()), &Wrote, nullptr));
    CloseHandle(Writer);
    ASSERT_TRUE(MoveFileExA(LogPath.c_str(), (LogPath + ".1").c_str(), 0));
    std::ofstream(LogPath, std::ios::binary) << Line;
    ASSERT_TRUE(Log.Read(Day));
    EXPECT_EQ(Log.CompressedInTotal(), 2 * 2048);
}

}  // namespace
}  // namespace nuvaro
