#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "config/Errors.h"
#include "daemonlog/TrafficLog.h"
#include "support/TempDir.h"

namespace nuvaro {
namespace {

TEST(TrafficLogOpen, EntriesThatAreNoReadableFileFailToOpen) {
    test::TTempDir Dir;
    TTrafficLog Log;
    const std::string LogPath = Dir.File("client.log");
    std::filesystem::create_directory(LogPath);
    EXPECT_THROW(Log.Open(LogPath), EFOpenError);
    EXPECT_FALSE(Log.LogOpen());
    const std::string Dangling = Dir.File("dangling.log");
    std::filesystem::create_symlink(Dir.File("nowhere"), Dangling);
    EXPECT_THROW(Log.Open(Dangling), EFOpenError);
    const std::string Fifo = Dir.File("fifo.log");
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
    EXPECT_THROW(Log.Open(Fifo), EFOpenError);
    EXPECT_FALSE(Log.LogOpen());
}

}  // namespace
}  // namespace nuvaro
