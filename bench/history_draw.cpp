// scripts/bench-history's figures of the history window: handing it ten years of days and drawing
// its two periods, each timed over several rounds (the offscreen platform draws into memory).
//   history_draw DAYS ROUNDS
#include <QApplication>
#include <QPixmap>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "history/Billing.h"
#include "views/HistoryWindow.h"

namespace {

using namespace nuvaro;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point Start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - Start).count();
}

}  // namespace

int main(int Argc, char** Argv) {
    // Takes Qt's own options, such as -platform, out of Argc and Argv, so that the positions read
    // below hold DAYS and ROUNDS. It must also exist before the window, as Qt requires for any
    // widget.
    QApplication App(Argc, Argv);
    const int Count = Argc > 1 ? std::atoi(Argv[1]) : 3650;
    const int Rounds = Argc > 2 ? std::atoi(Argv[2]) : 20;
    const TDate Today = LocalToday();
    std::vector<THistoryDay> Days;
    // Counts down to 0, so the list runs from the oldest day to Today.
    for (int Day = Count - 1; Day >= 0; --Day) {
        // Repeats every 97 days, so neighbouring days differ: Day 96 gives 146,000,000 and Day 97
        // is back at 50,000,000.
        const uint64_t Raw = 50'000'000 + static_cast<uint64_t>(Day % 97) * 1'000'000;
        Days.push_back({AddDays(Today, -Day), Raw / 4, Raw / 5, Raw, 20'000});
    }

    THistoryWindow Window;
    Window.resize(820, 560);
    auto Start = Clock::now();
    for (int I = 0; I < Rounds; ++I) Window.SetDays(Days, Today);
    std::printf("history window: %d days handed over in %.2f ms (mean of %d)\n", Count,
                MsSince(Start) / Rounds, Rounds);
    for (const auto& [Name, Period] :
         {std::pair{"30 days", EChartPeriod::Days}, std::pair{"12 months", EChartPeriod::Months}}) {
        Window.SetPeriod(Period);
        // Not timed: work left over from the change of period, such as a pending layout, stays out
        // of the mean.
        Window.grab();
        Start = Clock::now();
        for (int I = 0; I < Rounds; ++I) Window.grab();
        std::printf("history window: %s drawn in %.2f ms (mean of %d)\n", Name,
                    MsSince(Start) / Rounds, Rounds);
    }
    return 0;
}
