#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nuvaro {

// The "[Group]" and "Key=Value" lines of XDG desktop entries and KDE's configuration files. An
// edit reads the file line by line and keeps every line it does not change as it was.
struct TKeyFileLine {
    std::string Group;   // the trimmed line when it opens a group ("[Proxy Settings]"), else empty
    std::string Key;     // "Hidden" of " Hidden = true"; empty for groups, comments, blank lines
    std::string Value;   // "true" of " Hidden = true"
    bool Blank = false;  // nothing but white space
};

TKeyFileLine ReadKeyFileLine(std::string_view Line);

// The file's lines without their line feeds.
std::vector<std::string> KeyFileLines(const std::string& Text);

}  // namespace nuvaro
