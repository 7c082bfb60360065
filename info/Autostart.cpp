#include "info/Autostart.h"

#include "config/KeyFileLine.h"

namespace nuvaro {

namespace {

constexpr const char* kGroup = "[Desktop Entry]";
constexpr const char* kHidden = "Hidden=true";
// The least an entry needs to be one; it never starts anything, being hidden.
constexpr const char* kHiddenEntry =
    "[Desktop Entry]\nType=Application\nName=Nuvaro shell\nExec=nuvaro_shell\nHidden=true\n";

}  // namespace

bool StartsWithSession(const std::optional<std::string>& UserEntry) {
    if (!UserEntry) return true;
    bool InGroup = false;
    for (const std::string& Line : KeyFileLines(*UserEntry)) {
        const TKeyFileLine Read = ReadKeyFileLine(Line);
        if (!Read.Group.empty()) InGroup = Read.Group == kGroup;
        if (InGroup && Read.Key == "Hidden" && Read.Value == "true") return false;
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
    for (const std::string& Line : KeyFileLines(*UserEntry)) {
        const TKeyFileLine Read = ReadKeyFileLine(Line);
        if (!Read.Group.empty()) InGroup = Read.Group == kGroup;
        if (InGroup && Read.Key == "Hidden") continue;
        Result += Line + '\n';
        if (InGroup && Read.Group == kGroup && !Written) {
            Result += std::string(kHidden) + '\n';
            Written = true;
        }
    }
    if (!Written) return std::string(kHiddenEntry);
    return Result;
}

}  // namespace nuvaro
