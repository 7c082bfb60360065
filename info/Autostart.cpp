#include "info/Autostart.h"

#include <sstream>
#include <vector>

namespace nuvaro {

namespace {

constexpr const char* kGroup = "[Desktop Entry]";
constexpr const char* kHidden = "Hidden=true";
// The least an entry needs to be one; it never starts anything, being hidden.
constexpr const char* kHiddenEntry =
    "[Desktop Entry]\nType=Application\nName=Nuvaro shell\nExec=nuvaro_shell\nHidden=true\n";

std::string Trimmed(const std::string& Line) {
    const size_t First = Line.find_first_not_of(" \t\r");
    if (First == std::string::npos) return {};
    return Line.substr(First, Line.find_last_not_of(" \t\r") - First + 1);
}

std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> Result;
    std::istringstream Stream(Text);
    for (std::string Line; std::getline(Stream, Line);) Result.push_back(Line);
    return Result;
}

// The key of a line of the main group ("Hidden" of "Hidden = true"), else empty.
std::string KeyOf(const std::string& Line) {
    const std::string Text = Trimmed(Line);
    const size_t Equals = Text.find('=');
    return Equals == std::string::npos ? std::string() : Trimmed(Text.substr(0, Equals));
}

bool IsHiddenLine(const std::string& Line) {
    const std::string Text = Trimmed(Line);
    return KeyOf(Text) == "Hidden" && Trimmed(Text.substr(Text.find('=') + 1)) == "true";
}

}  // namespace

bool StartsWithSession(const std::optional<std::string>& UserEntry) {
    if (!UserEntry) return true;
    bool InGroup = false;
    for (const std::string& Line : Lines(*UserEntry)) {
        const std::string Text = Trimmed(Line);
        if (!Text.empty() && Text.front() == '[') InGroup = Text == kGroup;
        if (InGroup && IsHiddenLine(Text)) return false;
    }
    return true;
}

std::optional<std::string> AutostartEntryFor(const std::optional<std::string>& UserEntry, bool On) {
    if (StartsWithSession(UserEntry) == On) return UserEntry;
    if (On) return std::nullopt;
    if (!UserEntry) return std::string(kHiddenEntry);
    // The user's own entry, its Hidden key (any value) set to true in the main group.
    std::string Result;
    bool InGroup = false;
    bool Written = false;
    for (const std::string& Line : Lines(*UserEntry)) {
        const std::string Text = Trimmed(Line);
        if (!Text.empty() && Text.front() == '[') InGroup = Text == kGroup;
        if (InGroup && KeyOf(Text) == "Hidden") continue;
        Result += Line + '\n';
        if (InGroup && Text == kGroup && !Written) {
            Result += std::string(kHidden) + '\n';
            Written = true;
        }
    }
    if (!Written) return std::string(kHiddenEntry);
    return Result;
}

}  // namespace nuvaro
