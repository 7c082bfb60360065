#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "history/History.h"

namespace nuvaro {

// The history file's text, one line a day, fields separated by one tab, lines ended by LF:
//   nuvaro-history<TAB>1
//   log<TAB><head length><TAB><head hash, 16 hex digits><TAB><offset>
//   settled<TAB>YYYY-MM-DD<TAB><compressed in><TAB><compressed out><TAB><uncompressed><TAB><lines>
//   ...
//   current<TAB>YYYY-MM-DD<TAB>... (the same fields, for the current generation of the log)
// Each kind of day in date order. Numbers are plain decimals; the first line names the format's
// version, so that a later program can tell an older file.
std::string FormatHistory(const THistory& History);

// The most bytes that text takes: the first line (17), the log line (63, its numbers of twenty
// digits) and kMaxHistoryDays days of 103 ("settled" or "current", the date and four numbers of
// twenty digits).
inline constexpr size_t kMaxHistoryTextBytes = 17 + 63 + kMaxHistoryDays * 103;

// Reads that text back. Raises EConvertError "line N: <reason>" for anything else: another
// version, a missing or doubled line, a day out of order, a number that does not read.
THistory ParseHistory(std::string_view Text);

// YYYY-MM-DD.
std::string IsoDate(const TDate& Date);
// A valid calendar date in that form; nullopt for anything else.
std::optional<TDate> ParseIsoDate(std::string_view Text);

}  // namespace nuvaro
