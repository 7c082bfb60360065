#include "process/Orphans.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace nuvaro::orphans {

namespace fs = std::filesystem;

namespace {

struct TStat {
    pid_t Parent = 0;
    unsigned long long Start = 0;
};

std::optional<pid_t> ParsePid(const std::string& Text) {
    pid_t Pid = 0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Pid);
    if (Error != std::errc() || End != Text.data() + Text.size() || Pid <= 0) return {};
    return Pid;
}

std::optional<TStat> ReadStat(pid_t Pid) {
    std::ifstream In("/proc/" + std::to_string(Pid) + "/stat");
    std::string Line;
    if (!std::getline(In, Line)) return {};
    // "pid (name) state ppid ...": the name may hold anything, so its end is the last ')'. The
    // start time is the 22nd field, the 20th behind the name.
    const size_t Close = Line.rfind(')');
    if (Close == std::string::npos) return {};
    std::istringstream Fields(Line.substr(Close + 1));
    std::string State;
    TStat Stat;
    Fields >> State >> Stat.Parent;
    std::string Skipped;
    for (int Field = 5; Field < 22 && Fields; ++Field) Fields >> Skipped;
    Fields >> Stat.Start;
    if (!Fields) return {};
    return Stat;
}

// The children of Parent. Each thread has its own list, and an orphan may come to any of them;
// without the lists, every process's parent is looked at, which is much slower.
std::vector<pid_t> Children(pid_t Parent) {
    std::vector<pid_t> Found;
    bool Listed = false;
    std::error_code Error;
    for (fs::directory_iterator It("/proc/" + std::to_string(Parent) + "/task", Error), End;
         !Error && It != End; It.increment(Error)) {
        std::ifstream In(It->path() / "children");
        if (!In) continue;
        Listed = true;
        for (pid_t Pid = 0; In >> Pid;) Found.push_back(Pid);
    }
    if (Listed) return Found;
    for (fs::directory_iterator It("/proc", Error), End; !Error && It != End; It.increment(Error)) {
        const auto Pid = ParsePid(It->path().filename().string());
        if (!Pid) continue;
        const auto Stat = ReadStat(*Pid);
        if (Stat && Stat->Parent == Parent) Found.push_back(*Pid);
    }
    return Found;
}

bool Holds(const std::vector<pid_t>& Pids, pid_t Pid) {
    return std::find(Pids.begin(), Pids.end(), Pid) != Pids.end();
}

}  // namespace

bool BecomeReaper() {
    return prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
}

std::optional<unsigned long long> StartTime(pid_t Pid) {
    const auto Stat = ReadStat(Pid);
    if (!Stat) return {};
    return Stat->Start;
}

void KillTree(pid_t Root) {
    std::vector<pid_t> Killed{Root};
    kill(Root, SIGKILL);
    for (size_t At = 0; At < Killed.size(); ++At) {
        for (const pid_t Child : Children(Killed[At])) {
            kill(Child, SIGKILL);
            Killed.push_back(Child);
        }
    }
}

bool EndOrphans(unsigned long long Since, const std::vector<pid_t>& Keep,
                std::chrono::milliseconds Limit) {
    using Clock = std::chrono::steady_clock;
    const auto Deadline = Clock::now() + Limit;
    std::vector<pid_t> Killed;  // signalled and not reaped yet
    for (;;) {
        // Reaped before the listing: the children of a reaped process are already here then.
        std::erase_if(Killed, [](pid_t Pid) { return waitpid(Pid, nullptr, WNOHANG) != 0; });
        bool Found = false;
        for (const pid_t Child : Children(getpid())) {
            if (Holds(Keep, Child) || Holds(Killed, Child)) continue;
            // A process that started before the guard cannot be of its tree.
            const auto Started = StartTime(Child);
            if (!Started || *Started < Since) continue;
            kill(Child, SIGKILL);
            Killed.push_back(Child);
            Found = true;
        }
        if (!Found && Killed.empty()) return true;
        if (Clock::now() >= Deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace nuvaro::orphans
