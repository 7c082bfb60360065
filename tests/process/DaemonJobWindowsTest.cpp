/*
 * Starts real processes through TDaemonJob and checks that none of them outlives a stop, the
 * daemon's own exit or the death of the process holding the job. The fixture names two files in
 * the environment, which the fake daemon inherits: it writes its start conditions to one and each
 * process appends its id to the other. The tests wait for those ids before they end anything, then
 * ask the system whether each process is gone.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "process/DaemonJobWindows.h"
#include "support/TempDir.h"

namespace nuvaro::test {
namespace {

// A program built beside the test program.
std::string Beside(const std::string& Name) {
    // Keeps the path up to and including its last backslash, so "C:\b\t.exe" gives "C:\b\" plus
    // Name. It does not depend on the current folder, which the fixture changes.
    char Self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, Self, MAX_PATH);
    std::string Folder(Self);
    return Folder.substr(0, Folder.find_last_of('\\') + 1) + Name;
}

// A file that does not exist yet gives an empty list, which lets WaitForPids poll before any
// process has written.
std::vector<DWORD> ReadPids(const std::string& File) {
    std::vector<DWORD> Pids;
    std::ifstream In(File);
    for (DWORD Pid = 0; In >> Pid;) Pids.push_back(Pid);
    return Pids;
}

// Waits up to ten seconds for File to hold Count process ids.
std::vector<DWORD> WaitForPids(const std::string& File, size_t Count) {
    // 200 rounds of 50 ms make the ten seconds. On a timeout the ids found so far are returned, so
    // callers have to check the count.
    for (int I = 0; I < 200 && ReadPids(File).size() < Count; ++I) Sleep(50);
    return ReadPids(File);
}

// An id that cannot be opened counts as ended. Otherwise the process gets up to ten seconds, since
// termination may still be under way when a test asks.
bool Ended(DWORD Pid) {
    const HANDLE Process = OpenProcess(SYNCHRONIZE, FALSE, Pid);
    if (Process == nullptr) return true;
    const bool Done = WaitForSingleObject(Process, 10000) == WAIT_OBJECT_0;
    CloseHandle(Process);
    return Done;
}

class DaemonJobTest : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so Dir, Record and Pids are ready.
    // Variables and folder must be set before a test calls Start, because a child process takes
    // its copy when it is created.
    DaemonJobTest() {
        char Folder[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, Folder);
        Previous = Folder;
        SetCurrentDirectoryA(Dir.Path.string().c_str());
        SetEnvironmentVariableA("NUVARO_FAKE_DAEMON_RECORD", Record.c_str());
        SetEnvironmentVariableA("NUVARO_FAKE_DAEMON_PIDS", Pids.c_str());
    }
    ~DaemonJobTest() override {
        // This body runs before Dir is destroyed, so the process has left the temporary folder by
        // then; Windows does not remove a folder that is some process's current one.
        SetEnvironmentVariableA("NUVARO_FAKE_DAEMON", nullptr);
        SetEnvironmentVariableA("NUVARO_FAKE_DAEMON_RECORD", nullptr);
        SetEnvironmentVariableA("NUVARO_FAKE_DAEMON_PIDS", nullptr);
        SetCurrentDirectoryA(Previous.c_str());
    }

    // Must stay declared before Record and Pids, whose initialisers use it.
    TTempDir Dir;
    std::string Previous;
    std::string Record = Dir.File("record");
    std::string Pids = Dir.File("pids");
    std::string FakeDaemon = Beside("fake_daemon_windows.exe");
};

TEST_F(DaemonJobTest, StartsWithNoArgumentsInTheWorkingFolderAtHighPriority) {
    TDaemonJob Daemon(FakeDaemon);
    ASSERT_TRUE(Daemon.Start()) << Daemon.LastError();
    EXPECT_TRUE(Daemon.Running());
    ASSERT_EQ(WaitForPids(Pids, 1), std::vector<DWORD>{Daemon.Pid()});
    std::string Text;
    // The fake daemon writes its record after its id, so having the id does not mean the record is
    // there. The priority line is the last one written.
    for (int I = 0; I < 200 && Text.find("priority=") == std::string::npos; ++I, Sleep(50))
        Text = TTempDir::Read(Record);
    char Folder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, Folder);
    EXPECT_EQ(Text, "argc=1\nfolder=" + std::string(Folder) +
                        "\npriority=" + std::to_string(HIGH_PRIORITY_CLASS) + "\n");
    Daemon.Stop();
    EXPECT_FALSE(Daemon.Running());
}

TEST_F(DaemonJobTest, StopEndsTheDaemonAndEverythingItStarted) {
    // In this mode the fake daemon starts a copy of itself and both run until ended, giving two
    // ids.
    SetEnvironmentVariableA("NUVARO_FAKE_DAEMON", "spawn");
    TDaemonJob Daemon(FakeDaemon);
    ASSERT_TRUE(Daemon.Start()) << Daemon.LastError();
    // Stopping before both ids are in could miss the copy, and the test would prove nothing about
    // it.
    const auto Started = WaitForPids(Pids, 2);
    ASSERT_EQ(Started.size(), 2u);
    Daemon.Stop();
    EXPECT_FALSE(Daemon.Running());
    for (const DWORD Pid : Started) EXPECT_TRUE(Ended(Pid)) << Pid;
}

// The daemon's end by itself ends what it left behind once the shell notices it.
TEST_F(DaemonJobTest, ItsOwnEndEndsItsTree) {
    SetEnvironmentVariableA("NUVARO_FAKE_DAEMON", "spawn-exit");
    TDaemonJob Daemon(FakeDaemon);
    ASSERT_TRUE(Daemon.Start()) << Daemon.LastError();
    const auto Started = WaitForPids(Pids, 2);
    ASSERT_EQ(Started.size(), 2u);
    // In "spawn-exit" the daemon returns 3 while its copy runs on. The handle is waited for first,
    // so that ReapIfExited has an exit to find; it reports that exit once, and the second call
    // returns false.
    ASSERT_EQ(WaitForSingleObject(Daemon.ExitHandle(), 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(Daemon.ReapIfExited());
    EXPECT_EQ(Daemon.LastExitCode(), 3u);
    EXPECT_FALSE(Daemon.Running());
    EXPECT_FALSE(Daemon.ReapIfExited());
    for (const DWORD Pid : Started) EXPECT_TRUE(Ended(Pid)) << Pid;
}

// However the shell ends (here: terminated), nothing the daemon started outlives it.
TEST_F(DaemonJobTest, TheShellsEndEndsTheTree) {
    SetEnvironmentVariableA("NUVARO_FAKE_DAEMON", "spawn");
    STARTUPINFOA Startup{};
    Startup.cb = sizeof Startup;
    PROCESS_INFORMATION Holder{};
    // Both paths are quoted, as either may contain spaces and the holder insists on exactly one
    // argument.
    std::string CommandLine = "\"" + Beside("job_holder.exe") + "\" \"" + FakeDaemon + "\"";
    ASSERT_TRUE(CreateProcessA(nullptr, CommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &Startup, &Holder));
    const auto Started = WaitForPids(Pids, 2);
    ASSERT_EQ(Started.size(), 2u);
    // A terminated process runs no destructors, so the end of the tree cannot come from clean-up
    // code in the holder.
    TerminateProcess(Holder.hProcess, 9);
    WaitForSingleObject(Holder.hProcess, 10000);
    CloseHandle(Holder.hThread);
    CloseHandle(Holder.hProcess);
    for (const DWORD Pid : Started) EXPECT_TRUE(Ended(Pid)) << Pid;
}

TEST_F(DaemonJobTest, StartingAgainStopsTheFirstDaemon) {
    TDaemonJob Daemon(FakeDaemon);
    ASSERT_TRUE(Daemon.Start());
    const DWORD First = Daemon.Pid();
    // No Stop in between: Start itself has to end the running daemon.
    ASSERT_TRUE(Daemon.Start());
    EXPECT_NE(Daemon.Pid(), First);
    EXPECT_TRUE(Ended(First));
}

TEST_F(DaemonJobTest, AMissingProgramIsAFailedStart) {
    TDaemonJob Daemon(Dir.File("nuvaro_daemon.exe"));
    EXPECT_FALSE(Daemon.Start());
    EXPECT_EQ(Daemon.LastError(), static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(Daemon.Running());
    // Stop must also be callable when no daemon was started.
    Daemon.Stop();
}

}  // namespace
}  // namespace nuvaro::test
