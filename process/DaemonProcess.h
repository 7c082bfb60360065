#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "process/DaemonExit.h"

namespace nuvaro {

// What the daemon's guard runs when the shell ends without stopping the daemon (it was killed, it
// crashed), once the tree has ended: Program with Argv (its name first), in the shell's folder and
// environment, when an entry named WhenExists is there. An empty Program: nothing.
struct TShellEndCommand {
    std::string Program;
    std::vector<std::string> Argv;
    std::string WhenExists;
};

// The daemon as a process of the shell, without Qt. It starts with no arguments in the shell's
// working directory and environment, its standard streams on /dev/null, no other open
// descriptors, and at raised priority where the system allows it. It runs under a guard, a small
// child of the shell that adopts every process the daemon leaves behind: a stop, the daemon's own
// end and the shell's end, even by SIGKILL and even when the daemon has stopped the guard, end the
// daemon's whole process tree. When the guard itself is killed, the shell adopts what is left of
// the tree and ends it once it notices. A shell's end without a stop runs AtShellEnd.
class TDaemonProcess {
public:
    // UsePidFd false stands for a system without pidfd_open: ExitFd() is then always -1.
    explicit TDaemonProcess(std::string Path, bool UsePidFd = true,
                            TShellEndCommand AtShellEnd = {});
    ~TDaemonProcess();
    TDaemonProcess(const TDaemonProcess&) = delete;
    TDaemonProcess& operator=(const TDaemonProcess&) = delete;

    // Starts a new daemon, after stopping one that still runs so that none is ever lost. False
    // when the file could not be executed; LastError() then holds the errno.
    bool Start();
    // Ends the whole tree and reaps the guard; nothing happens when no daemon is held. The guard
    // is continued and told to end the tree; one that has not ended within a grace period (its
    // tree stopped it again, say) is killed, and the shell ends what it leaves. Returns within a
    // fraction of a second even when a process cannot die at once: such a guard is reaped by a
    // later call.
    void Stop();
    // Reaps the guard if the daemon has ended by itself (its tree has ended with it); true when
    // it had.
    bool ReapIfExited();
    // How the daemon that ReapIfExited last found ended: the guard ends as its daemon did.
    TDaemonExit LastExit() const { return Exit; }

    bool Running() const { return GuardPid > 0; }
    // The daemon's own process.
    pid_t Pid() const { return DaemonPid; }
    // A descriptor that becomes readable when the daemon's tree has ended; -1 when none is held
    // or the system cannot provide one (then ReapIfExited must be polled).
    int ExitFd() const { return PidFd; }
    int LastError() const { return Error; }

private:
    struct TGuard {
        pid_t Pid = 0;
        unsigned long long Start = 0;  // when it started, in clock ticks since boot
    };

    bool WaitForGuard(int Milliseconds);
    void ReapRetired();
    // Ends what a reaped guard that started at GuardStart left to the shell.
    void EndOrphansOf(unsigned long long GuardStart);
    void Forget();

    std::string Path;
    bool UsePidFd;
    TShellEndCommand AtShellEnd;
    pid_t GuardPid = 0;
    unsigned long long GuardStart = 0;
    pid_t DaemonPid = 0;
    int PidFd = -1;
    int Error = 0;
    TDaemonExit Exit;
    std::vector<TGuard> Retired;  // killed guards that had not ended when Stop returned
    // The start of the oldest reaped guard whose orphans could not all be ended at once.
    std::optional<unsigned long long> OrphansSince;
};

}  // namespace nuvaro
