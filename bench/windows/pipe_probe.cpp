// pipe_probe: started beside a program under test, asks its control pipe COMMAND (default
// "status") every 10 ms until it is answered "ok", and prints the time of that answer in
// milliseconds since the Unix epoch (Wine's clock is the host's), so that
// scripts/bench-windows-startup can take the time from the program's start.
//   pipe_probe.exe PIPE_PATH|- [COMMAND]     (-: the running shell's pipe)
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "control/ControlClient.h"
#include "control/ControlPath.h"

int main(int Argc, char** Argv) {
    using namespace std::chrono_literals;
    if (Argc < 2 || Argc > 3) return 2;
    const std::string Pipe = std::string(Argv[1]) == "-"
                                 ? nuvaro::FindControlPaths(std::getenv).front().Socket
                                 : Argv[1];
    const std::string Command = Argc == 3 ? Argv[2] : "status";
    const auto Deadline = std::chrono::steady_clock::now() + 120s;
    while (std::chrono::steady_clock::now() < Deadline) {
        const nuvaro::TControlReply Reply = nuvaro::SendControlCommand(Pipe, Command, 5s);
        if (Reply.Ok) {
            FILETIME Now;
            GetSystemTimePreciseAsFileTime(&Now);
            const unsigned long long Ticks =
                (static_cast<unsigned long long>(Now.dwHighDateTime) << 32) | Now.dwLowDateTime;
            // 100 ns ticks since 1601 to milliseconds since 1970.
            std::printf("%llu\n", (Ticks - 116444736000000000ULL) / 10000ULL);
            return 0;
        }
        Sleep(10);
    }
    return 1;
}
