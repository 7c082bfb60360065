#pragma once

#include <sys/types.h>

#include <string>

namespace nuvaro {

// The daemon as a child process of the shell, without Qt. It starts with no arguments in the
// shell's working directory and environment, its standard streams on /dev/null, no other open
// descriptors, and at raised priority where the system allows it. It dies with the shell.
class TDaemonProcess {
public:
    explicit TDaemonProcess(std::string Path);
    ~TDaemonProcess();
    TDaemonProcess(const TDaemonProcess&) = delete;
    TDaemonProcess& operator=(const TDaemonProcess&) = delete;

    // Starts a new child, after stopping one that still runs so that none is ever lost. False
    // when the file could not be executed; LastError() then holds the errno.
    bool Start();
    // SIGKILL and an immediate reap; nothing happens when no child is held.
    void Stop();
    // Reaps the child if it has ended by itself; true when it had.
    bool ReapIfExited();

    bool Running() const { return ChildPid > 0; }
    pid_t Pid() const { return ChildPid; }
    // A descriptor that becomes readable when the child ends; -1 when none is held or the
    // system cannot provide one.
    int ExitFd() const { return PidFd; }
    int LastError() const { return Error; }

private:
    void Forget();

    std::string Path;
    pid_t ChildPid = 0;
    int PidFd = -1;
    int Error = 0;
};

}  // namespace nuvaro
