#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "history/HistoryDay.h"

namespace nuvaro {

// The kept days as --history prints them, one a line:
// date<TAB>compressed in<TAB>compressed out<TAB>uncompressed<TAB>lines, the date YYYY-MM-DD.
std::string HistoryTable(const std::vector<THistoryDay>& Days);

// A volume in KB, MB or GB (of 1024, 1024² and 1024³ bytes) with one decimal: "12.3 MB".
std::string FormatVolume(uint64_t Bytes, char DecimalSeparator);

// The tooltip's line for one day: "Today: 12.3 MB, economy 41.5 %"; without the economy for a day
// without traffic.
std::string TodaySummary(const THistoryDay& Day, char DecimalSeparator);

}  // namespace nuvaro
