/*
 * Checks how TConfig::LoadFromFile refuses a path it cannot read: the EFOpenError must carry the
 * full path and the reason. Missing files are tried directly, while a FIFO and a directory are
 * loaded in a forked child that sends its message back through a pipe.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "config/Config.h"
#include "config/Errors.h"
#include "support/TempDir.h"

namespace nuvaro {
namespace {

TEST(ReaderOpen, MissingFileNamesItsFullPathAndTheReason) {
    test::TTempDir Dir;
    TConfig Config;
    const std::string Path = Dir.File("absent.conf");
    try {
        Config.LoadFromFile(Path);
        FAIL();
    } catch (const EFOpenError& Error) {
        EXPECT_EQ(Error.what(), "Cannot open file \"" + Path + "\". No such file or directory");
    }
}

TEST(ReaderOpen, RelativeNameIsReportedAsFullPath) {
    TConfig Config;
    try {
        // Both "./" parts must vanish from the message: with /tmp as current directory it names
        // /tmp/no-such-dir/x.conf.
        Config.LoadFromFile("./no-such-dir/./x.conf");
        FAIL();
    } catch (const EFOpenError& Error) {
        const std::string Expected =
            "Cannot open file \"" +
            (std::filesystem::current_path() / "no-such-dir/x.conf").string() +
            "\". No such file or directory";
        EXPECT_EQ(Error.what(), Expected);
    }
}

// Loads in a child process, so that a reader that blocks fails the test instead of hanging it.
// Returns the message of the error raised, or "no error" / "hung".
std::string LoadInChild(const std::string& Path) {
    int Pipe[2];
    if (::pipe(Pipe) != 0) return "no pipe";
    const pid_t Child = ::fork();
    // The child leaves through _exit, so it never returns into the test runner it was forked from.
    if (Child == 0) {
        ::close(Pipe[0]);
        std::string Message = "no error";
        try {
            TConfig Config;
            Config.LoadFromFile(Path);
        } catch (const EFOpenError& Error) {
            Message = Error.what();
        }
        [[maybe_unused]] auto Wrote = ::write(Pipe[1], Message.data(), Message.size());
        ::_exit(0);
    }
    ::close(Pipe[1]);
    // Waits up to 20 seconds. A child that dies without writing closes the pipe, which also wakes
    // poll; the result is then an empty message, not "hung".
    pollfd Wait{Pipe[0], POLLIN, 0};
    std::string Message = "hung";
    if (::poll(&Wait, 1, 20000) == 1) {
        char Buffer[512];
        const ssize_t Got = ::read(Pipe[0], Buffer, sizeof Buffer);
        // A failed read returns -1, which is raised to 0 so that it cannot become a huge length.
        Message.assign(Buffer, static_cast<size_t>(std::max<ssize_t>(Got, 0)));
    }
    ::close(Pipe[0]);
    ::kill(Child, SIGKILL);
    ::waitpid(Child, nullptr, 0);
    return Message;
}

TEST(ReaderOpen, OnlyARegularFileIsRead) {
    test::TTempDir Dir;
    const std::string Fifo = Dir.File("nuvaro.conf");
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
    // plain open would hang.
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
    EXPECT_EQ(LoadInChild(Fifo), "Cannot open file \"" + Fifo + "\". Not a regular file");
    EXPECT_EQ(LoadInChild(Dir.Path.string()),
              "Cannot open file \"" + Dir.Path.string() + "\". Is a directory");
}

}  // namespace
}  // namespace nuvaro
