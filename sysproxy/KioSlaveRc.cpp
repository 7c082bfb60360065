#include "sysproxy/KioSlaveRc.h"

#include <algorithm>
#include <set>
#include <vector>

#include "config/KeyFileLine.h"

namespace nuvaro {

namespace {

constexpr const char* kGroup = "[Proxy Settings]";
// KDE's mark of an immutable group, or of a whole file when it comes before any group.
constexpr const char* kImmutable = "[$i]";

}  // namespace

TProxyKeys ReadKioProxyKeys(const std::string& Text, const TProxyKeys& Wanted) {
    TProxyKeys Keys;
    for (const auto& Each : Wanted) Keys[Each.first] = std::nullopt;
    bool InGroup = false;
    for (const std::string& Line : KeyFileLines(Text)) {
        const TKeyFileLine Read = ReadKeyFileLine(Line);
        if (!Read.Group.empty()) {
            InGroup = Read.Group == kGroup;
            continue;
        }
        if (InGroup && Keys.contains(Read.Key)) Keys[Read.Key] = Read.Value;
    }
    return Keys;
}

std::string WriteKioProxyKeys(const std::string& Text, const TProxyKeys& Keys) {
    const std::vector<std::string> Lines = KeyFileLines(Text);
    const std::string CarriageReturn = !Lines.empty() && Lines.front().ends_with('\r') ? "\r" : "";
    std::vector<std::string> Out;
    std::set<std::string> Written;
    bool InGroup = false;
    bool SeenGroup = false;
    // New keys go after the group's last entry, before the blank lines that end it.
    const auto AddMissing = [&] {
        auto Place = Out.end();
        while (Place != Out.begin() && ReadKeyFileLine(*(Place - 1)).Blank) --Place;
        for (const auto& [Key, Value] : Keys)
            if (Value && Written.insert(Key).second)
                Place = Out.insert(Place, Key + '=' + *Value + CarriageReturn) + 1;
    };
    for (const std::string& Line : Lines) {
        const TKeyFileLine Read = ReadKeyFileLine(Line);
        if (!Read.Group.empty()) {
            if (InGroup) AddMissing();
            InGroup = Read.Group == kGroup;
            SeenGroup = SeenGroup || InGroup;
            Out.push_back(Line);
            continue;
        }
        const auto Found = Keys.find(Read.Key);
        if (!InGroup || Read.Key.empty() || Found == Keys.end()) {
            Out.push_back(Line);
            continue;
        }
        // A line replaced ends as it did.
        if (Found->second && Written.insert(Read.Key).second)
            Out.push_back(Read.Key + '=' + *Found->second + (Line.ends_with('\r') ? "\r" : ""));
    }
    if (InGroup) AddMissing();
    const bool AnyValue = std::any_of(Keys.begin(), Keys.end(),
                                      [](const auto& Each) { return Each.second.has_value(); });
    if (!SeenGroup && AnyValue) {
        if (!Out.empty() && !ReadKeyFileLine(Out.back()).Blank) Out.push_back(CarriageReturn);
        Out.push_back(kGroup + CarriageReturn);
        AddMissing();
    }
    std::string Result;
    for (const std::string& Line : Out) Result += Line + '\n';
    const bool EndsOpen = !Text.empty() && Text.back() != '\n';
    if (EndsOpen && !Out.empty() && Out.back() == Lines.back()) Result.pop_back();
    return Result;
}

bool KioProxyLocked(const std::string& Text) {
    bool BeforeAnyGroup = true;
    for (const std::string& Line : KeyFileLines(Text)) {
        const TKeyFileLine Read = ReadKeyFileLine(Line);
        if (Read.Group.empty()) continue;
        if (Read.Group == kImmutable && BeforeAnyGroup) return true;
        if (Read.Group == std::string(kGroup) + kImmutable) return true;
        BeforeAnyGroup = false;
    }
    return false;
}

}  // namespace nuvaro
