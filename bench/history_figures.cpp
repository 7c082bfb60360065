// The history's own figures for scripts/bench-history, without the shell:
//   history_figures make-log PATH DAYS MIB   a log of MIB mebibytes of accounting lines spread
//                                            over DAYS days that end today
//   history_figures read PATH                one history pass over the whole log, next to the
//                                            Statistics' own pass over the same file
//   history_figures days N                   saving and loading a history of N days
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "daemonlog/TrafficLog.h"
#include "history/HistoryStore.h"
#include "history/LogReader.h"

namespace {

using namespace nuvaro;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point Start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - Start).count();
}

// mktime carries a day outside its month over into the months before, leap years included: 3 March
// 2024 less 5 days goes in as day -2 of March and comes back as 27 February.
TDate DaysBefore(const TDate& Day, int Days) {
    std::tm Noon{};
    Noon.tm_year = Day.Year - 1900;
    Noon.tm_mon = Day.Month - 1;
    Noon.tm_mday = Day.Day - Days;
    // An hour's shift for summer time, which mktime may apply because tm_isdst is 0, cannot move
    // noon to another date.
    Noon.tm_hour = 12;
    std::mktime(&Noon);
    return {Noon.tm_year + 1900, Noon.tm_mon + 1, Noon.tm_mday};
}

int MakeLog(const std::string& Path, int Days, long Mebibytes) {
    const TDate Today = LocalToday();
    const long long Total = Mebibytes * 1024LL * 1024LL;
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    std::string Block;
    long long Written = 0;
    for (int Day = 0; Day < Days; ++Day) {
        const TDate Date = DaysBefore(Today, Days - 1 - Day);
        // A running target for the whole file, not a size per day, so that one day's overshoot of
        // up to a line is taken off the next. With 100 MiB over 4 days the targets are 25, 50, 75
        // and 100 MiB. With Days at 0 the loop is skipped and the log stays empty.
        const long long Until = Total * (Day + 1) / Days;
        char Head[32];
        std::snprintf(Head, sizeof Head, "[%02d/%02d/%02d ", Date.Day, Date.Month, Date.Year % 100);
        for (int I = 0; Written < Until; ++I) {
            char Line[160];
            const int Length = std::snprintf(
                Line, sizeof Line, "%s%02d:%02d:%02d] ACCT: 127.0.0.1:%d:%d:%d:%d:%d\n", Head,
                I / 3600 % 24, I / 60 % 60, I % 60, 1024 + I % 60000, I % 9000 + 100, I % 700 + 50,
                I % 12000 + 300, I % 1500 + 80);
            Block.append(Line, static_cast<size_t>(Length));
            Written += Length;
            // Collects about 1 MiB per write, across day boundaries; the write after the loops
            // takes what is left.
            if (Block.size() > (1u << 20)) {
                Out.write(Block.data(), static_cast<std::streamsize>(Block.size()));
                Block.clear();
            }
        }
    }
    Out.write(Block.data(), static_cast<std::streamsize>(Block.size()));
    return Out ? 0 : 1;
}

int Read(const std::string& Path) {
    const double Mib = static_cast<double>(std::filesystem::file_size(Path)) / (1 << 20);
    THistory History;
    auto Start = Clock::now();
    THistoryLogReader(Path).ReadAll(History, LocalToday());
    const double HistoryMs = MsSince(Start);

    // The Statistics follow a log from its end; a new file under the name is read from its
    // start, as a rotated log is.
    const std::string Empty = Path + ".empty";
    std::ofstream(Empty).close();
    TTrafficLog Statistics;
    Statistics.Open(Empty);
    // Replaces the empty file that Statistics has open, so the order matters: create, open,
    // rename, then read.
    std::filesystem::rename(Path, Empty);
    Start = Clock::now();
    Statistics.Read(LocalToday());
    const double StatisticsMs = MsSince(Start);
    // Gives the log its own name back; since the first rename it has existed only as PATH.empty.
    std::filesystem::rename(Empty, Path);

    uint64_t Lines = 0;
    for (const THistoryDay& Day : History.Days()) Lines += Day.Lines;
    // MiB per millisecond times 1000 is MiB per second: 512 MiB in 2000 ms gives 256.
    std::printf("history pass: %.0f MiB, %zu days, %llu lines in %.0f ms (%.0f MiB/s)\n", Mib,
                History.Days().size(), static_cast<unsigned long long>(Lines), HistoryMs,
                Mib / HistoryMs * 1000);
    std::printf("statistics pass over the same file: %.0f ms (%.0f MiB/s)\n", StatisticsMs,
                Mib / StatisticsMs * 1000);
    return 0;
}

int Days(int Count) {
    THistory History;
    TDate Date = LocalToday();
    for (int I = 0; I < Count; ++I) {
        // Each step back in time has its own date as key, so the map ends up with Count entries.
        // The figures grow with I, so that a mix-up of days shows in the comparison below.
        History.Settled[Date] = {Date, 123456789ull * I, 98765432ull * I, 456789012ull * I,
                                 36000ull + I};
        Date = DaysBefore(Date, 1);
    }
    const std::string File =
        (std::filesystem::temp_directory_path() / "nuvaro-bench-history.txt").string();
    std::vector<double> Saves;
    std::vector<double> Loads;
    for (int Run = 0; Run < 7; ++Run) {
        auto Start = Clock::now();
        SaveHistory(File, History);
        Saves.push_back(MsSince(Start));
        Start = Clock::now();
        const TLoadedHistory Loaded = LoadHistory(File);
        Loads.push_back(MsSince(Start));
        // Each load must give back exactly what was saved; otherwise the run ends with status 1
        // and prints no timings.
        if (!(Loaded.History == History)) return 1;
    }
    // With seven sorted runs, index 3 is the median, which a single slow run hardly moves.
    std::sort(Saves.begin(), Saves.end());
    std::sort(Loads.begin(), Loads.end());
    std::printf(
        "%d days (%ju bytes): load %.2f ms, save %.2f ms (medians of 7; save includes the "
        "flush to disk)\n",
        Count, static_cast<uintmax_t>(std::filesystem::file_size(File)), Loads[3], Saves[3]);
    // Comes last because the line above still asks for the file's size.
    std::filesystem::remove(File);
    return 0;
}

}  // namespace

int main(int Argc, char** Argv) {
    const std::string Command = Argc > 1 ? Argv[1] : "";
    if (Command == "make-log" && Argc == 5)
        return MakeLog(Argv[2], std::atoi(Argv[3]), std::atol(Argv[4]));
    if (Command == "read" && Argc == 3) return Read(Argv[2]);
    if (Command == "days" && Argc == 3) return Days(std::atoi(Argv[2]));
    std::fprintf(stderr, "usage: history_figures make-log PATH DAYS MIB | read PATH | days N\n");
    return 2;
}
