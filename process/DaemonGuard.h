#pragma once

#include <sys/types.h>

namespace nuvaro::guard {

// One message on the start pipe from the guard or the daemon to the shell.
struct TReport {
    enum EKind : int { DaemonPid = 1, StartError = 2 };
    int Kind = 0;
    int Value = 0;  // the daemon's pid, or the errno of the failed step
};

// What the guard starts when the shell has ended without stopping it (killed, crashed), once the
// tree has ended: Program with Argv, in the shell's folder and environment, its standard error the
// shell's, and only while an entry named WhenExists is there. Null Program: nothing.
struct TAfterShell {
    const char* Program = nullptr;
    char* const* Argv = nullptr;
    const char* WhenExists = nullptr;
};

// The body of the guard: the child the shell forks, with every signal blocked, to run the daemon
// under it. It adopts every process the daemon leaves (a wrapper's child, a child put into the
// background in a new session) and, when the daemon ends, when the shell sends SIGTERM or when the
// shell dies, ends the whole tree, reaps it and exits; the shell's death is noticed even when the
// guard was stopped (SIGSTOP) at the time, and then After runs. Its descriptors are the pipe,
// /dev/null and, for After, the shell's standard error only. Reports the daemon's pid, or the
// errno of a failed start, on ReportFd. Only async-signal-safe calls and no allocation: the shell
// has threads.
[[noreturn]] void RunGuard(const char* Path, char* const* Argv, pid_t Shell, int ReportFd,
                           const TAfterShell& After);

}  // namespace nuvaro::guard
