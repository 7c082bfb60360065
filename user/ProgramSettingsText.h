#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace nuvaro {

// The program's settings file as text: INI sections of "key=value" lines, as Qt's QSettings
// reads and writes them. Keys are "group/key"; a key before any section, or in "[General]", has
// no group. Values are kept as their text on the line, trimmed.
using TSettingsValues = std::map<std::string, std::string>;

// The values of Text; none when it does not read (a section's name without its closing "]").
// Blank lines and lines that begin with ';' or '#' say nothing; a later key wins.
std::optional<TSettingsValues> ParseSettingsText(std::string_view Text);

// The text that ParseSettingsText reads back as Values: each group's keys under its section,
// the keys without a group first.
std::string SettingsText(const TSettingsValues& Values);

}  // namespace nuvaro
