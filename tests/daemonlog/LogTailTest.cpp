#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "daemonlog/LogTail.h"
#include "support/TempDir.h"

namespace nuvaro {
namespace {

TEST(LogTailTest, LastLineThatHoldsText) {
    const std::string Long(10000, 'x');
    const struct {
        const char* Name;
        std::string Bytes;
        std::string Last;
    } Cases[] = {
        {"empty", "", ""},
        {"one line", "[01/02/26 10:00:00] stopped\n", "[01/02/26 10:00:00] stopped"},
        {"no final line end", "first\nsecond", "second"},
        {"blank lines and CRLF after it", "first\r\nsecond\r\n\r\n  \n", "second"},
        {"only line ends", "\n\n\r\n", ""},
        {"a long file's last line", Long + "\n" + Long + "\nlast words\n", "last words"},
        {"a line longer than the tail", "first\n" + Long, Long.substr(0, 4096)},
    };
    test::TTempDir Dir;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(LastLogLine(Dir.Write("client.log", Case.Bytes)), Case.Last);
    }
    EXPECT_EQ(LastLogLine(Dir.File("missing.log")), "");
    EXPECT_EQ(LastLogLine(Dir.Path.string()), "");
    // A FIFO named as the log is not read: it would block.
    ASSERT_EQ(mkfifo(Dir.File("fifo").c_str(), 0600), 0);
    EXPECT_EQ(LastLogLine(Dir.File("fifo")), "");
}

TEST(LogTailTest, TheConfiguredLogElseClientLog) {
    EXPECT_EQ(DaemonLogPath(""), "client.log");
    EXPECT_EQ(DaemonLogPath("logs/nuvaro.log"), "logs/nuvaro.log");
}

}  // namespace
}  // namespace nuvaro
