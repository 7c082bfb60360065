// Floods the running shell's control socket, for scripts/bench-channel.
//
//   control_flood idle SOCKET PID COUNT SECONDS
//     opens COUNT connections that never send a line and keeps them SECONDS, asking for the status
//     every 20 ms meanwhile. Prints the shell's descriptors (before, most, at the end), whether its
//     socket file was there at every look, the status answers and the longest of them, and how many
//     of the idle connections the shell closed.
//   control_flood clicks SOCKET PID COUNT NAME
//     sends COUNT "click NAME" (one connection each, in order), then presses OK on each box that
//     opens until every click has its answer. Prints the answers, whether they came in the order
//     the clicks were sent, the most boxes open at once, the shell's largest stack and RSS, and
//     the time from the first dismiss to the last answer.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point Start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - Start).count();
}

int Connect(const std::string& Path) {
    const int Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Fd < 0) return -1;
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    std::strncpy(Address.sun_path, Path.c_str(), sizeof Address.sun_path - 1);
    if (connect(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof Address) != 0) {
        close(Fd);
        return -1;
    }
    return Fd;
}

// One command's whole answer; empty when the shell could not be reached.
std::string Ask(const std::string& Path, const std::string& Command) {
    const int Fd = Connect(Path);
    if (Fd < 0) return {};
    std::string Answer;
    const std::string Line = Command + '\n';
    if (send(Fd, Line.data(), Line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(Line.size())) {
        char Block[4096];
        for (ssize_t Got = 0; (Got = read(Fd, Block, sizeof Block)) > 0;)
            Answer.append(Block, static_cast<size_t>(Got));
    }
    close(Fd);
    return Answer;
}

size_t Descriptors(const std::string& Pid) {
    std::error_code Error;
    size_t Count = 0;
    for (std::filesystem::directory_iterator It("/proc/" + Pid + "/fd", Error), End;
         !Error && It != End; It.increment(Error))
        ++Count;
    return Count;
}

// A "Vm...:" figure of /proc/PID/status, in kB.
long StatusKb(const std::string& Pid, const std::string& Field) {
    std::ifstream In("/proc/" + Pid + "/status");
    for (std::string Line; std::getline(In, Line);)
        if (Line.rfind(Field + ":", 0) == 0) return std::atol(Line.c_str() + Field.size() + 1);
    return 0;
}

bool SocketThere(const std::string& Path) {
    struct stat Info {};
    return stat(Path.c_str(), &Info) == 0 && S_ISSOCK(Info.st_mode);
}

// True when the shell has closed the connection (what it sent is read and dropped).
bool ClosedByPeer(int Fd) {
    pollfd Wait{Fd, POLLIN, 0};
    if (poll(&Wait, 1, 0) <= 0) return false;
    char Block[4096];
    return read(Fd, Block, sizeof Block) <= 0;
}

int Idle(const std::string& Path, const std::string& Pid, size_t Count, double Seconds) {
    const size_t Before = Descriptors(Pid);
    size_t Most = Before;
    bool AlwaysThere = SocketThere(Path);
    std::vector<int> Fds;
    for (size_t I = 0; I < Count; ++I) {
        const int Fd = Connect(Path);
        if (Fd >= 0) Fds.push_back(Fd);
    }
    size_t Answered = 0;
    size_t Failed = 0;
    double Longest = 0;
    const auto End = Clock::now() + std::chrono::milliseconds(static_cast<long>(Seconds * 1000));
    while (Clock::now() < End) {
        const auto Start = Clock::now();
        if (Ask(Path, "status").rfind("ok\n", 0) == 0) {
            ++Answered;
            Longest = std::max(Longest, MsSince(Start));
        } else {
            ++Failed;
        }
        Most = std::max(Most, Descriptors(Pid));
        AlwaysThere = AlwaysThere && SocketThere(Path);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const size_t Closed = static_cast<size_t>(std::count_if(Fds.begin(), Fds.end(), ClosedByPeer));
    std::printf(
        "opened %zu descriptors_before %zu descriptors_most %zu descriptors_end %zu "
        "socket_always_there %s status_answered %zu status_failed %zu longest_status_ms %.1f "
        "closed_by_shell %zu\n",
        Fds.size(), Before, Most, Descriptors(Pid), AlwaysThere ? "yes" : "no", Answered, Failed,
        Longest, Closed);
    for (const int Fd : Fds) close(Fd);
    return 0;
}

int Clicks(const std::string& Path, const std::string& Pid, size_t Count, const std::string& Name) {
    std::vector<pollfd> Waiting;
    const std::string Line = "click " + Name + '\n';
    for (size_t I = 0; I < Count; ++I) {
        const int Fd = Connect(Path);
        if (Fd < 0 ||
            send(Fd, Line.data(), Line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(Line.size())) {
            std::printf("click %zu could not be sent\n", I);
            return 1;
        }
        Waiting.push_back({Fd, POLLIN, 0});
    }
    std::vector<std::string> Answers(Count);
    std::vector<size_t> Order;
    size_t MostBoxes = 0;
    long Stack = 0;
    long Rss = 0;
    const auto Start = Clock::now();
    while (Order.size() < Count) {
        const std::string Status = Ask(Path, "status");
        if (Status.empty()) {
            std::printf("the shell stopped answering after %zu clicks\n", Order.size());
            return 1;
        }
        size_t Boxes = 0;
        for (size_t At = Status.find("\nmessage\t"); At != std::string::npos;
             At = Status.find("\nmessage\t", At + 1))
            ++Boxes;
        MostBoxes = std::max(MostBoxes, Boxes);
        Stack = std::max(Stack, StatusKb(Pid, "VmStk"));
        Rss = std::max(Rss, StatusKb(Pid, "VmRSS"));
        if (Boxes > 0) Ask(Path, "dismiss");
        poll(Waiting.data(), Waiting.size(), 1);
        for (size_t I = 0; I < Count; ++I) {
            if (Waiting[I].fd < 0 || Waiting[I].revents == 0) continue;
            char Block[4096];
            const ssize_t Got = read(Waiting[I].fd, Block, sizeof Block);
            if (Got > 0) {
                Answers[I].append(Block, static_cast<size_t>(Got));
                continue;
            }
            close(Waiting[I].fd);
            Waiting[I].fd = -1;
            Order.push_back(I);
        }
    }
    const auto Ok = std::count_if(Answers.begin(), Answers.end(), [](const std::string& Each) {
        return Each.rfind("ok\n", 0) == 0;
    });
    std::printf(
        "clicks %zu ok %ld other %ld in_order %s most_boxes_at_once %zu stack_kb_most %ld "
        "rss_kb_most %ld seconds %.1f\n",
        Count, static_cast<long>(Ok), static_cast<long>(Count) - static_cast<long>(Ok),
        std::is_sorted(Order.begin(), Order.end()) ? "yes" : "no", MostBoxes, Stack, Rss,
        MsSince(Start) / 1000);
    return 0;
}

}  // namespace

int main(int Argc, char** Argv) {
    const std::string Mode = Argc > 1 ? Argv[1] : "";
    if (Argc == 6 && Mode == "idle")
        return Idle(Argv[2], Argv[3], std::strtoul(Argv[4], nullptr, 10), std::atof(Argv[5]));
    if (Argc == 6 && Mode == "clicks")
        return Clicks(Argv[2], Argv[3], std::strtoul(Argv[4], nullptr, 10), Argv[5]);
    std::fprintf(stderr,
                 "usage: control_flood idle SOCKET PID COUNT SECONDS\n"
                 "       control_flood clicks SOCKET PID COUNT NAME\n");
    return 2;
}
