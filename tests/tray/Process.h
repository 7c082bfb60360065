#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace nuvaro {

using TEnv = std::map<std::string, std::string>;

// The test process's own environment with Overrides applied; an empty value removes the variable.
TEnv InheritedEnv(const TEnv& Overrides);

// How a child process is started.
struct TSpawn {
    std::vector<std::string> Argv;
    TEnv Env;
    std::string WorkDir;     // empty: the test's own
    std::string StdoutPath;  // empty: /dev/null
    std::string StderrPath;  // empty: /dev/null
    int PassFd = -1;         // kept open in the child under the same number
};

// A child process the test started; stopped by its process id when the object goes away.
class TProcess {
public:
    TProcess() = default;
    explicit TProcess(const TSpawn& Spawn);
    TProcess(TProcess&& Other) noexcept;
    TProcess& operator=(TProcess&& Other) noexcept;
    TProcess(const TProcess&) = delete;
    TProcess& operator=(const TProcess&) = delete;
    ~TProcess();

    pid_t Pid() const { return Pid_; }
    bool Started() const { return Pid_ > 0; }
    // True while the child has not ended; reaps it when it has.
    bool Running();
    // Waits up to Limit for the child to end by itself; true when it has ended.
    bool WaitExit(std::chrono::milliseconds Limit);
    // The wait status once the child has ended (see <sys/wait.h>).
    int Status() const { return Status_; }
    // SIGTERM, up to Grace for the child to end, then SIGKILL; always reaps it.
    void Stop(std::chrono::milliseconds Grace = std::chrono::seconds(5));
    // SIGKILL and reap at once.
    void Kill();

private:
    pid_t Pid_ = -1;
    bool Reaped_ = false;
    int Status_ = 0;
};

// The outcome of a command run to its end.
struct TRunResult {
    int ExitCode = -1;  // -1 when it did not end normally within the limit
    std::string Out;
    std::string Err;
};

// Runs a command to its end, collecting its standard output and error; killed after Limit.
TRunResult RunCommand(const TSpawn& Spawn, std::chrono::milliseconds Limit);

// Polls Condition every 100 ms until it holds or Limit passes; returns its last value.
bool WaitUntil(const std::function<bool()>& Condition, std::chrono::milliseconds Limit);

// A TCP port on 127.0.0.1 that was free a moment ago (bound to port 0, then released).
int FreePort();

// True when something accepts TCP connections on 127.0.0.1:Port.
bool PortAccepts(int Port);

// Process ids of the live children of Parent, read from /proc.
std::vector<pid_t> ChildrenOf(pid_t Parent);

// True while /proc shows the process and it is not a zombie.
bool ProcessAlive(pid_t Pid);

// True when a listener accepts a connection on the Unix socket at Path.
bool UnixSocketAccepts(const std::string& Path);

// The target of /proc/<pid>/exe, empty when unreadable.
std::string ProcessExe(pid_t Pid);

std::string ReadFile(const std::string& Path);
void WriteFile(const std::string& Path, const std::string& Text);
void AppendFile(const std::string& Path, const std::string& Text);

// A fresh private directory under the system's temporary directory, removed with its contents.
class TTempDir {
public:
    explicit TTempDir(const std::string& Prefix);
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    ~TTempDir();
    const std::string& Path() const { return Path_; }

private:
    std::string Path_;
};

}  // namespace nuvaro
