#pragma once

#include <string>

namespace nuvaro {

// The daemon as a process of the shell on Windows, without Qt. It starts hidden, with no
// arguments, in the shell's working folder and environment, at high priority, inside a job object
// that kills on close: a stop, the daemon's own end and the shell's end, however it comes, end
// every process the daemon started.
class TDaemonJob {
public:
    explicit TDaemonJob(std::string Path);
    ~TDaemonJob();
    TDaemonJob(const TDaemonJob&) = delete;
    TDaemonJob& operator=(const TDaemonJob&) = delete;

    // Starts a new daemon, after stopping one that still runs so that none is ever lost. False
    // when it could not be started; LastError() then holds the system's error code.
    bool Start();
    // Terminates the daemon and everything in its job, and waits for the daemon's end; nothing
    // happens when none is held.
    void Stop();
    // When the daemon has ended by itself: ends what is left of its job, lets go of it and
    // returns true; LastExitCode() then holds its exit code.
    bool ReapIfExited();
    unsigned long LastExitCode() const { return ExitCode; }

    bool Running() const { return Process != nullptr; }
    unsigned long Pid() const { return ProcessId; }
    // The daemon's process handle, signalled when it ends; null when none is held.
    void* ExitHandle() const { return Process; }
    unsigned long LastError() const { return Error; }

private:
    void Forget();

    std::string Path;
    void* Job = nullptr;
    void* Process = nullptr;
    unsigned long ProcessId = 0;
    unsigned long Error = 0;
    unsigned long ExitCode = 0;
};

}  // namespace nuvaro
