#include "sysproxy/KioSlaveRc.h"

#include <algorithm>
#include <set>
#include <vector>

#include "config/KeyFileLine.h"

namespace nuvaro {

namespace {

constexpr const char* kGroup = "[Proxy Settings]";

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
                Place = Out.insert(Place, Key + '=' + *Value) + 1;
    };
    for (const std::string& Line : KeyFileLines(Text)) {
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
        if (Found->second && Written.insert(Read.Key).second)
            Out.push_back(Read.Key + '=' + *Found->second);
    }
    if (InGroup) AddMissing();
    const bool AnyValue = std::any_of(Keys.begin(), Keys.end(),
                                      [](const auto& Each) { return Each.second.has_value(); });
    if (!SeenGroup && AnyValue) {
        if (!Out.empty() && !Out.back().empty()) Out.emplace_back();
        Out.emplace_back(kGroup);
        AddMissing();
    }
    std::string Result;
    for (const std::string& Line : Out) Result += Line + '\n';
    return Result;
}

}  // namespace nuvaro
