/*
 * Spreads the unused part of the limit evenly over the billing month's remaining days.
 */
#include "history/DailyBudget.h"

#include "history/Billing.h"

namespace nuvaro {

std::optional<uint64_t> LeftToday(const TMonthlyLimit& Limit, const std::vector<THistoryDay>& Days,
                                  const TDate& Today) {
    if (Limit.Bytes == 0) return std::nullopt;
    const TPeriod Month = BillingMonthOf(Today, Limit.StartDay);
    const uint64_t Used = CompressedVolume(Days, Month);
    const uint64_t Rest = Used < Limit.Bytes ? Limit.Bytes - Used : 0;
    // Today lies within Month, so the divisor is at least 1: on the last day, 0 + 1.
    const auto DaysLeft = static_cast<uint64_t>(DaysFromTo(Today, Month.Last) + 1);
    return Rest / DaysLeft;
}

}  // namespace nuvaro
