// Asks the running shell for its status over the control socket, again and again, and prints the
// longest round trip: the shell answers from its event loop, so no stretch in which that loop did
// not run can be longer. Connection attempts before the shell listens do not count.
//
//   loop_probe SOCKET SECONDS
//
// Prints "answers N first_ms F longest_ms X median_ms Y", F counted from the probe's start.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One status round trip; false when the shell does not listen (yet).
bool AskStatus(const std::string& Path) {
    const int Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Fd < 0) return false;
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    std::strncpy(Address.sun_path, Path.c_str(), sizeof Address.sun_path - 1);
    bool Answered = false;
    if (connect(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof Address) == 0 &&
        send(Fd, "status\n", 7, MSG_NOSIGNAL) == 7) {
        char Block[4096];
        ssize_t Got = 0;
        while ((Got = read(Fd, Block, sizeof Block)) > 0) Answered = true;
    }
    close(Fd);
    return Answered;
}

}  // namespace

int main(int Argc, char** Argv) {
    if (Argc != 3) {
        std::fprintf(stderr, "usage: loop_probe SOCKET SECONDS\n");
        return 2;
    }
    const std::string Path = Argv[1];
    const auto Begin = Clock::now();
    double First = 0;
    const auto End =
        Clock::now() + std::chrono::milliseconds(static_cast<long>(std::atof(Argv[2]) * 1000));
    std::vector<double> Trips;
    while (Clock::now() < End) {
        const auto Start = Clock::now();
        if (!AskStatus(Path)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const auto Now = Clock::now();
        if (Trips.empty()) First = std::chrono::duration<double, std::milli>(Now - Begin).count();
        Trips.push_back(std::chrono::duration<double, std::milli>(Now - Start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (Trips.empty()) {
        std::printf("answers 0\n");
        return 1;
    }
    std::vector<double> Sorted = Trips;
    std::sort(Sorted.begin(), Sorted.end());
    std::printf("answers %zu first_ms %.1f longest_ms %.1f median_ms %.1f\n", Trips.size(), First,
                Sorted.back(), Sorted[Sorted.size() / 2]);
    return 0;
}
