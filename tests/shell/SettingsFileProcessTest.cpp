// The real nuvaro_shell and its own settings file: what the file holds at the start, whatever it
// is, never keeps the shell from answering.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/shell/ShellProcessFixture.h"

namespace nuvaro::test {
namespace {

class SettingsFileProcessTest : public ShellProcessTest {
protected:
    SettingsFileProcessTest() {
        Env["LC_ALL"] = "C.UTF-8";
        std::filesystem::create_directories(Dir.File("config/nuvaro"));
    }

    std::string SettingsFile() const { return Dir.File("config/nuvaro/nuvaro-shell.conf"); }

    // The status once it holds Line, or the last one asked for.
    std::string StatusWith(const std::string& Line) {
        std::string Status;
        WaitUntil(
            [&] {
                Status = Run({"--status"}).Out;
                return Status.find(Line) != std::string::npos;
            },
            60s);
        return Status;
    }
};

// A FIFO would hold the start in its open until some writer came.
TEST_F(SettingsFileProcessTest, AFifoAtTheSettingsFilesNameIsSetAsideAndTheShellAnswers) {
    ASSERT_EQ(mkfifo(SettingsFile().c_str(), 0600), 0);
    StartShell(FreePort(), false);
    const std::string Status = StatusWith("\nmessage\tThe settings file " + SettingsFile());
    EXPECT_NE(Status.find("\nmessage\tThe settings file " + SettingsFile()), std::string::npos)
        << Status;
    std::string Aside;
    for (const auto& Entry : std::filesystem::directory_iterator(Dir.File("config/nuvaro")))
        if (Entry.path().filename().string().starts_with("nuvaro-shell.conf.unreadable-"))
            Aside = Entry.path().string();
    EXPECT_TRUE(std::filesystem::is_fifo(Aside)) << Aside;
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
    EXPECT_EQ(Run({"--dismiss"}).ExitCode, 0);
    EXPECT_EQ(Run({"--click", "ShutDown1"}).ExitCode, 0);
    EXPECT_TRUE(Shell->WaitExit(30s));
}

// The language as earlier versions kept it is still the user's at the next start.
TEST_F(SettingsFileProcessTest, TheLanguageWhereAnEarlierVersionKeptItIsTheMenus) {
    Dir.Write("config/nuvaro/nuvaro-shell.conf", "[%General]\nlanguage=ru\n");
    StartShell();
    const std::string Status = Run({"--status"}).Out;
    EXPECT_NE(Status.find("\nodayStatistics1\tСтатистика\t-\n"), std::string::npos) << Status;
    EXPECT_EQ(Run({"--click", "ShutDown1"}).ExitCode, 0);
    EXPECT_TRUE(Shell->WaitExit(30s));
}

}  // namespace
}  // namespace nuvaro::test
