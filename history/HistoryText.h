#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "config/Errors.h"
#include "history/HistoryDay.h"

namespace nuvaro {

// The kept days as --history prints them, one a line:
// date<TAB>compressed in<TAB>compressed out<TAB>uncompressed<TAB>lines, the date YYYY-MM-DD.
std::string HistoryTable(const std::vector<THistoryDay>& Days);

// The units of FormatVolume: KB, MB and GB of 1024, 1024² and 1024³ bytes.
inline constexpr std::array<const char*, 3> kVolumeUnits = {"KB", "MB", "GB"};

// A volume as a number with one decimal and its unit, an index of kVolumeUnits: 12.3 in MB.
struct TVolume {
    std::string Number;
    size_t Unit = 0;
};
TVolume FormatVolume(uint64_t Bytes, char DecimalSeparator);

// The tooltip's line for one day: "Today: 12.3 MB, economy 41.5 %"; without the economy for a day
// without traffic.
TText TodaySummary(const THistoryDay& Day, char DecimalSeparator);

}  // namespace nuvaro
