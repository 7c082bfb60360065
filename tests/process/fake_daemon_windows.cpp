// A stand-in for the daemon in the Windows process tests. It takes no arguments, so its behaviour
// comes from the environment: NUVARO_FAKE_DAEMON = "run" (until terminated, the default), "exit"
// (ends at once, with exit code 3), "spawn" (starts a copy of itself that runs, then runs on) or
// "spawn-exit" (the same, then ends). The first process writes its argument count, working folder
// and priority class to NUVARO_FAKE_DAEMON_RECORD; every process appends its id to
// NUVARO_FAKE_DAEMON_PIDS.
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string Variable(const char* Name) {
    const char* Value = std::getenv(Name);
    return Value ? Value : "";
}

void AppendPid() {
    const std::string Pids = Variable("NUVARO_FAKE_DAEMON_PIDS");
    if (!Pids.empty()) std::ofstream(Pids, std::ios::app) << GetCurrentProcessId() << "\n";
}

void StartCopy() {
    char Self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, Self, MAX_PATH);
    SetEnvironmentVariableA("NUVARO_FAKE_DAEMON", "run");
    SetEnvironmentVariableA("NUVARO_FAKE_DAEMON_RECORD", nullptr);
    STARTUPINFOA Startup{};
    Startup.cb = sizeof Startup;
    PROCESS_INFORMATION Started{};
    std::string CommandLine = std::string("\"") + Self + "\"";
    if (CreateProcessA(Self, CommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &Startup, &Started)) {
        CloseHandle(Started.hThread);
        CloseHandle(Started.hProcess);
    }
}

}  // namespace

int main(int Argc, char**) {
    const std::string Mode = Variable("NUVARO_FAKE_DAEMON");
    AppendPid();
    const std::string Record = Variable("NUVARO_FAKE_DAEMON_RECORD");
    if (Mode.starts_with("spawn")) StartCopy();
    if (!Record.empty()) {
        char Folder[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, Folder);
        std::ofstream(Record, std::ios::binary)
            << "argc=" << Argc << "\nfolder=" << Folder
            << "\npriority=" << GetPriorityClass(GetCurrentProcess()) << "\n";
    }
    if (Mode == "exit" || Mode == "spawn-exit") return 3;
    for (;;) Sleep(1000);
}
