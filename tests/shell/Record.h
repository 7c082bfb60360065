#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace nuvaro::test {

// The fake daemon's record: key=value lines.
using TRecord = std::map<std::string, std::string>;

// Waits for the record to appear (the fake writes it in one step) and reads it; empty when it did
// not appear in time.
inline TRecord WaitForRecord(const std::string& Path,
                             std::chrono::milliseconds Limit = std::chrono::seconds(20)) {
    const auto Deadline = std::chrono::steady_clock::now() + Limit;
    while (!std::filesystem::exists(Path)) {
        if (std::chrono::steady_clock::now() > Deadline) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    TRecord Record;
    std::ifstream In(Path);
    for (std::string Line; std::getline(In, Line);) {
        const size_t Eq = Line.find('=');
        if (Eq != std::string::npos) Record[Line.substr(0, Eq)] = Line.substr(Eq + 1);
    }
    return Record;
}

// True while /proc shows the process, zombies included.
inline bool ProcessExists(pid_t Pid) {
    return std::filesystem::exists("/proc/" + std::to_string(Pid));
}

}  // namespace nuvaro::test
