#include "sysproxy/KioSlaveRc.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

namespace nuvaro {

namespace {

constexpr const char* kGroup = "[Proxy Settings]";

std::string Trimmed(const std::string& Text) {
    const size_t First = Text.find_first_not_of(" \t\r");
    if (First == std::string::npos) return {};
    return Text.substr(First, Text.find_last_not_of(" \t\r") - First + 1);
}

std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> Result;
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);) Result.push_back(Line);
    return Result;
}

bool IsGroup(const std::string& Line) {
    return Trimmed(Line).starts_with('[');
}

// The key of an entry line, or empty.
std::string KeyOf(const std::string& Line) {
    const size_t Equal = Line.find('=');
    if (Line.starts_with('#') || Equal == std::string::npos) return {};
    return Trimmed(Line.substr(0, Equal));
}

}  // namespace

TProxyKeys ReadKioProxyKeys(const std::string& Text, const TProxyKeys& Wanted) {
    TProxyKeys Keys;
    for (const auto& Each : Wanted) Keys[Each.first] = std::nullopt;
    bool InGroup = false;
    for (const std::string& Line : Lines(Text)) {
        if (IsGroup(Line)) {
            InGroup = Trimmed(Line) == kGroup;
            continue;
        }
        const std::string Key = KeyOf(Line);
        if (InGroup && Keys.contains(Key)) Keys[Key] = Trimmed(Line.substr(Line.find('=') + 1));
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
        while (Place != Out.begin() && Trimmed(*(Place - 1)).empty()) --Place;
        for (const auto& [Key, Value] : Keys)
            if (Value && Written.insert(Key).second)
                Place = Out.insert(Place, Key + '=' + *Value) + 1;
    };
    for (const std::string& Line : Lines(Text)) {
        if (IsGroup(Line)) {
            if (InGroup) AddMissing();
            InGroup = Trimmed(Line) == kGroup;
            SeenGroup = SeenGroup || InGroup;
            Out.push_back(Line);
            continue;
        }
        const std::string Key = KeyOf(Line);
        const auto Found = Keys.find(Key);
        if (!InGroup || Key.empty() || Found == Keys.end()) {
            Out.push_back(Line);
            continue;
        }
        if (Found->second && Written.insert(Key).second) Out.push_back(Key + '=' + *Found->second);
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
