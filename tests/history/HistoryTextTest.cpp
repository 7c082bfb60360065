#include <gtest/gtest.h>

#include "history/HistoryText.h"

namespace nuvaro {
namespace {

TEST(HistoryTextTest, VolumesInBinaryUnits) {
    const struct {
        uint64_t Bytes;
        const char* Text;
    } Cases[] = {
        {0, "0.0 KB"},
        {1023, "1.0 KB"},
        {1024 * 1023, "1023.0 KB"},
        {1024 * 1023 + 1000, "1.0 MB"},
        {1024 * 1024 - 1, "1.0 MB"},
        {12897485, "12.3 MB"},
        {(1ull << 30) * 5 / 2, "2.5 GB"},
        {(1ull << 40) * 3, "3072.0 GB"},
    };
    const auto Text = [](uint64_t Bytes, char Separator) {
        const TVolume Volume = FormatVolume(Bytes, Separator);
        return Volume.Number + " " + kVolumeUnits.at(Volume.Unit);
    };
    for (const auto& Case : Cases) EXPECT_EQ(Text(Case.Bytes, '.'), Case.Text) << Case.Bytes;
    EXPECT_EQ(Text(12897485, ','), "12,3 MB");
}

TEST(HistoryTextTest, TodayWithItsEconomyAndTheTableOfDays) {
    const THistoryDay Day{{2026, 3, 15}, 4000000, 3545077, 12897485, 1234};
    EXPECT_EQ(TodaySummary(Day, '.').Filled(), "Today: 12.3 MB, economy 41.5 %");
    EXPECT_EQ(TodaySummary(THistoryDay{{2026, 3, 15}}, '.').Filled(), "Today: 0.0 KB");
    // 2^63 bytes each way: the compressed volume stays at the largest value, never wraps to none.
    const THistoryDay Huge{{2026, 3, 15}, uint64_t{1} << 63, uint64_t{1} << 63, UINT64_MAX, 1};
    EXPECT_EQ(TodaySummary(Huge, '.').Filled(), "Today: 17179869184.0 GB, economy 0.0 %");
    EXPECT_EQ(HistoryTable({{{2026, 3, 14}, 1, 2, 3, 4}, Day}),
              "2026-03-14\t1\t2\t3\t4\n2026-03-15\t4000000\t3545077\t12897485\t1234\n");
}

}  // namespace
}  // namespace nuvaro
