#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "history/HistoryDay.h"

namespace nuvaro {

// What is left of the monthly limit for Today: the limit's rest in Today's billing month (the
// limit less the month's compressed volume so far, today's included; 0 once it is passed)
// divided by the days left in that month, today included. Whole bytes, rounded down: using that
// much on each day left never passes the limit. None without a limit.
std::optional<uint64_t> LeftToday(const TMonthlyLimit& Limit, const std::vector<THistoryDay>& Days,
                                  const TDate& Today);

}  // namespace nuvaro
