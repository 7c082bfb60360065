/*
 * Compares the whole CSV text for a handful of days, so that the column order, the date padding
 * and the rounding of the economy column are all fixed at once.
 */
#include <gtest/gtest.h>

#include "history/HistoryCsv.h"

namespace nuvaro {
namespace {

TEST(HistoryCsv, WritesAHeaderAndOneRowPerDay) {
    const uint64_t FiveGiB = uint64_t{5} << 30;
    // Economy is the share of the uncompressed volume that was saved: 1000 + 500 of 6000 gives
    // 75.00, and 4000 of 3000 gives -33.33. With nothing uncompressed the field stays empty, as
    // there is nothing to divide by. A loss of 0.001 % is written 0.00, without a minus sign.
    const std::vector<THistoryDay> Days{
        {{2024, 3, 9}, 1000, 500, 6000, 42},
        {{2024, 3, 10}, 0, 0, 0, 0},
        {{987, 12, 31}, FiveGiB, FiveGiB + 1, 3 * FiveGiB, 4'000'000'000},
        {{2024, 3, 11}, 2000, 2000, 3000, 1},
        {{2024, 3, 12}, 1, 0, 300000, 1},
        {{2024, 3, 13}, 100001, 0, 100000, 1},
        {{2024, 3, 14}, uint64_t{1} << 63, uint64_t{1} << 63, UINT64_MAX, 2},
    };
    EXPECT_EQ(HistoryCsv(Days),
              "date,compressed_in,compressed_out,uncompressed,lines,economy\n"
              "2024-03-09,1000,500,6000,42,75.00\n"
              "2024-03-10,0,0,0,0,\n"
              "0987-12-31,5368709120,5368709121,16106127360,4000000000,33.33\n"
              "2024-03-11,2000,2000,3000,1,-33.33\n"
              "2024-03-12,1,0,300000,1,100.00\n"
              "2024-03-13,100001,0,100000,1,0.00\n"
              "2024-03-14,9223372036854775808,9223372036854775808,18446744073709551615,2,0.00\n");
}

}  // namespace
}  // namespace nuvaro
