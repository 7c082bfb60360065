#include "user/Autostart.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "config/KeyFileLine.h"

namespace nuvaro {

namespace {

constexpr const char* kGroup = "[Desktop Entry]";
constexpr const char* kHidden = "Hidden=true";
// The least an entry needs to be one; it never starts anything, being hidden.
constexpr const char* kHiddenEntry =
    "[Desktop Entry]\nType=Application\nName=Nuvaro shell\nExec=nuvaro_shell\nHidden=true\n";

// The escapes of a desktop entry's string values: the character, and the letter after the
// backslash that stands for it. A space needs one only first in a value, where no path has one.
constexpr std::pair<char, char> kEscapes[] = {
    {'\\', '\\'}, {'\n', 'n'}, {'\t', 't'}, {'\r', 'r'}, {' ', 's'}};

std::string Unescaped(const std::string& Value) {
    std::string Result;
    for (size_t I = 0; I < Value.size(); ++I) {
        char C = Value[I];
        if (C == '\\' && I + 1 < Value.size()) {
            C = Value[++I];
            for (const auto& [Plain, Letter] : kEscapes)
                if (C == Letter) C = Plain;
        }
        Result += C;
    }
    return Result;
}

std::string Escaped(const std::string& Text) {
    std::string Result;
    for (const char C : Text) {
        const auto* Escape = std::ranges::find(kEscapes, C, &std::pair<char, char>::first);
        if (C != ' ' && Escape != std::end(kEscapes)) {
            Result += '\\';
            Result += Escape->second;
        } else {
            Result += C;
        }
    }
    return Result;
}

// One argument of Exec: quoted, its quote, backquote, dollar and backslash escaped, a per cent
// sign doubled (it would start a field code), then escaped as every string value is.
std::string ExecArgument(const std::string& Argument) {
    std::string Quoted = "\"";
    for (const char C : Argument) {
        if (C == '"' || C == '`' || C == '$' || C == '\\') Quoted += '\\';
        Quoted += C;
        if (C == '%') Quoted += '%';
    }
    return Escaped(Quoted + '"');
}

}  // namespace

bool EntryStarts(const std::string& Entry, const TProgramFound& Found) {
    bool InGroup = false;
    for (const std::string& Line : KeyFileLines(Entry)) {
        const TKeyFileLine Read = ReadKeyFileLine(Line);
        if (!Read.Group.empty()) InGroup = Read.Group == kGroup;
        if (!InGroup) continue;
        if (Read.Key == "Hidden" && Read.Value == "true") return false;
        if (Read.Key == "TryExec" && !Found(Unescaped(Read.Value))) return false;
    }
    return true;
}

bool StartsWithSession(const TAutostartEntries& Entries, const TProgramFound& Found) {
    const std::optional<std::string>& Read = Entries.User ? Entries.User : Entries.System;
    return Read && EntryStarts(*Read, Found);
}

std::optional<std::string> AutostartEntryFor(const TAutostartEntries& Entries, bool On,
                                             const std::string& OwnEntry,
                                             const TProgramFound& Found) {
    if (StartsWithSession(Entries, Found) == On) return Entries.User;
    if (On) {
        if (Entries.System && EntryStarts(*Entries.System, Found)) return std::nullopt;
        return OwnEntry;
    }
    if (!Entries.User) return std::string(kHiddenEntry);
    // The user's own entry, its Hidden key (any value) set to true in the main group.
    std::string Result;
    bool InGroup = false;
    bool Written = false;
    for (const std::string& Line : KeyFileLines(*Entries.User)) {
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

std::string OwnAutostartEntry(const std::string& Program, const std::string& Folder) {
    return std::string(kGroup) +
           "\nType=Application\nName=Nuvaro shell\nExec=" + ExecArgument(Program) +
           "\nTryExec=" + Escaped(Program) + "\nPath=" + Escaped(Folder) +
           "\nIcon=nuvaro-shell\nTerminal=false\n";
}

}  // namespace nuvaro
