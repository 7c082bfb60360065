#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <vector>

namespace nuvaro::orphans {

// The shell is the second reaper of the daemon's tree: the guard adopts what the daemon leaves,
// and when the guard itself is killed, its orphans come to the shell, which ends them. A process
// group or a session would not do: the daemon may leave either.

// Makes this process adopt the orphans of its descendants; false when the system refuses (errno
// then tells why).
bool BecomeReaper();

// When the process started, in clock ticks since boot; empty when it is gone or unreadable.
std::optional<unsigned long long> StartTime(pid_t Pid);

// SIGKILL to Root, an unreaped child of this process, and to every process below it, level by
// level, without waiting for any of them to end. Each is listed only after its parent was
// killed, and a killed process reaps nothing more (beyond a wait it was already in, far quicker
// than any reuse of a pid): the listed children stay unreaped until this process, to which they
// come in the end, reaps them, so no process outside the tree is signalled.
void KillTree(pid_t Root);

// Kills and reaps every child of this process that started at Since or later and is not in Keep:
// what is left of the tree of a guard that started at Since. The children of a killed process
// come here in turn, so this goes on level by level until none is left or Limit has passed; true
// when none is left. Only unreaped children are signalled, and only this process reaps them, so
// no pid can have been reused.
bool EndOrphans(unsigned long long Since, const std::vector<pid_t>& Keep,
                std::chrono::milliseconds Limit);

}  // namespace nuvaro::orphans
