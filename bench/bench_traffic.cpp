// Throughput of following the daemon's log: megabytes of today's accounting lines appended after
// the log was opened, read in one pass, next to `wc -l` over the same file in the same run.
// NUVARO_BENCH_DIR picks the directory of the log file (default: the system's temporary one).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "daemonlog/TrafficLog.h"

extern char** environ;

namespace {

constexpr int64_t MiB = 1024 * 1024;

std::string LogPath() {
    const char* Dir = std::getenv("NUVARO_BENCH_DIR");
    const std::filesystem::path Base =
        Dir != nullptr ? Dir : std::filesystem::temp_directory_path();
    return (Base / ("nuvaro-bench-client-" + std::to_string(::getpid()) + ".log")).string();
}

const std::string& Path() {
    static const std::string P = LogPath();
    return P;
}

// One mebibyte of accounting lines dated today, with varying counts, ending at a line end.
std::string Chunk(const nuvaro::TDate& Today) {
    char Date[16];
    std::snprintf(Date, sizeof Date, "%02d/%02d/%02d", Today.Day, Today.Month, Today.Year % 100);
    std::string Text;
    for (int I = 0; Text.size() < static_cast<size_t>(MiB) - 200; ++I) {
        Text += "[" + std::string(Date) + " 21:15:" + std::to_string(10 + I % 50) +
                "] ACCT: 127.0.0.1:" + std::to_string(1024 + I % 60000) + ":" +
                std::to_string(I % 9000 + 100) + ":" + std::to_string(I % 700 + 50) + ":" +
                std::to_string(I % 12000 + 300) + ":" + std::to_string(I % 1500 + 80) + "\n";
    }
    return Text;
}

// Writes Megabytes of lines to the file, replacing what it held.
void WriteLog(std::ofstream& Out, int64_t Megabytes, const std::string& Lines) {
    for (int64_t I = 0; I < Megabytes; ++I)
        Out.write(Lines.data(), static_cast<std::streamsize>(Lines.size()));
    Out.flush();
}

// Waits until the written lines are on disk, so that write-back does not compete with the pass.
void Settle() {
    const int Fd = ::open(Path().c_str(), O_RDONLY | O_CLOEXEC);
    if (Fd >= 0) {
        ::fdatasync(Fd);
        ::close(Fd);
    }
}

long PeakRssKiB() {
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return Usage.ru_maxrss;
}

void BM_TrafficLogRead(benchmark::State& State) {
    const nuvaro::TDate Today = nuvaro::LocalToday();
    const std::string Lines = Chunk(Today);
    int64_t Bytes = 0;
    for (auto _ : State) {
        State.PauseTiming();
        std::ofstream Out(Path(), std::ios::binary | std::ios::trunc);
        nuvaro::TTrafficLog Log;
        Log.Open(Path());
        WriteLog(Out, State.range(0), Lines);
        Out.close();
        Settle();
        Bytes = static_cast<int64_t>(std::filesystem::file_size(Path()));
        State.ResumeTiming();
        Log.Read(Today);
        benchmark::DoNotOptimize(Log.CompressedInTotal());
        if (Log.CompressedInTotal() == 0) State.SkipWithError("no line was counted");
    }
    State.SetBytesProcessed(State.iterations() * Bytes);
    State.counters["peak_rss_MiB"] = static_cast<double>(PeakRssKiB()) / 1024.0;
}

void BM_WcL(benchmark::State& State) {
    // The same file as the last read pass left it.
    const int64_t Bytes = static_cast<int64_t>(std::filesystem::file_size(Path()));
    for (auto _ : State) {
        posix_spawn_file_actions_t Actions;
        posix_spawn_file_actions_init(&Actions);
        posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        char Wc[] = "wc";
        char Flag[] = "-l";
        std::string File = Path();
        char* Argv[] = {Wc, Flag, File.data(), nullptr};
        pid_t Child = 0;
        if (posix_spawnp(&Child, "wc", &Actions, nullptr, Argv, environ) != 0) {
            State.SkipWithError("wc could not be started");
            break;
        }
        posix_spawn_file_actions_destroy(&Actions);
        int Status = 0;
        waitpid(Child, &Status, 0);
        if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) State.SkipWithError("wc failed");
    }
    State.SetBytesProcessed(State.iterations() * Bytes);
}

}  // namespace

// 20 MiB and then 200 MiB: the peak memory must not grow with the log.
BENCHMARK(BM_TrafficLogRead)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WcL)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(Path());
    return 0;
}
