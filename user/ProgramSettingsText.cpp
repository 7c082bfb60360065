#include "user/ProgramSettingsText.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace nuvaro {

namespace {

std::string_view Trimmed(std::string_view Text) {
    const auto Blank = [](char C) { return C == ' ' || C == '\t' || C == '\r'; };
    while (!Text.empty() && Blank(Text.front())) Text.remove_prefix(1);
    while (!Text.empty() && Blank(Text.back())) Text.remove_suffix(1);
    return Text;
}

bool SameLetters(std::string_view A, std::string_view B) {
    return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](char X, char Y) {
        return std::tolower(static_cast<unsigned char>(X)) ==
               std::tolower(static_cast<unsigned char>(Y));
    });
}

// QSettings writes its keys without a group as "[General]", and a group named "General" as
// "[%General]".
std::string GroupOf(std::string_view Section) {
    if (SameLetters(Section, "General")) return {};
    if (SameLetters(Section, "%General")) return "General";
    return std::string(Section);
}

std::string SectionOf(const std::string& Group) {
    return Group == "General" ? "%General" : Group;
}

}  // namespace

std::optional<TSettingsValues> ParseSettingsText(std::string_view Text) {
    if (Text.starts_with("\xEF\xBB\xBF")) Text.remove_prefix(3);
    TSettingsValues Values;
    std::string Prefix;
    while (!Text.empty()) {
        const size_t End = std::min(Text.find('\n'), Text.size());
        const std::string_view Line = Trimmed(Text.substr(0, End));
        Text.remove_prefix(std::min(End + 1, Text.size()));
        if (Line.empty() || Line.front() == ';' || Line.front() == '#') continue;
        if (Line.front() == '[') {
            const size_t Close = Line.find(']');
            if (Close == std::string_view::npos) return std::nullopt;
            const std::string Group = GroupOf(Trimmed(Line.substr(1, Close - 1)));
            Prefix = Group.empty() ? std::string() : Group + '/';
            continue;
        }
        const size_t Equals = Line.find('=');
        if (Equals == std::string_view::npos) continue;
        const std::string_view Key = Trimmed(Line.substr(0, Equals));
        if (!Key.empty()) Values[Prefix + std::string(Key)] = Trimmed(Line.substr(Equals + 1));
    }
    return Values;
}

std::string SettingsText(const TSettingsValues& Values) {
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> Groups;
    for (const auto& [Key, Value] : Values) {
        const size_t Slash = Key.rfind('/');
        const std::string Group = Slash == std::string::npos ? std::string() : Key.substr(0, Slash);
        Groups[Group].emplace_back(Key.substr(Slash + 1), Value);
    }
    std::string Text;
    for (const auto& [Group, Lines] : Groups) {
        if (!Text.empty()) Text += '\n';
        Text += '[' + (Group.empty() ? std::string("General") : SectionOf(Group)) + "]\n";
        for (const auto& [Key, Value] : Lines) Text += Key + '=' + Value + '\n';
    }
    return Text;
}

}  // namespace nuvaro
