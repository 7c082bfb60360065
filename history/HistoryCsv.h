#pragma once

#include <string>
#include <vector>

#include "history/HistoryDay.h"

namespace nuvaro {

// The days as CSV (RFC 4180 fields, LF line ends), a header row first: the date in ISO 8601,
// compressed in, compressed out, uncompressed and lines as whole numbers, the economy in per cent
// with a dot and two decimals, empty for a day without traffic. The same bytes in every locale, so
// that other programs read them alike.
std::string HistoryCsv(const std::vector<THistoryDay>& Days);

}  // namespace nuvaro
