/*
 * Converts between INI text and a flat map of "group/key" names. Parsing carries the current
 * section along as a prefix for the keys below it; writing splits each key again to rebuild the
 * sections. GroupOf and SectionOf are two halves of one renaming, so they must change together.
 */
#include "user/ProgramSettingsText.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "config/KeyFileLine.h"
#include "config/Text.h"

namespace nuvaro {

namespace {

// std::equal with both ends given also compares the lengths, so a mere beginning does not match.
// The casts are needed because tolower is undefined for negative char values.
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
    // A UTF-8 byte order mark would otherwise become part of the first line's section or key.
    if (Text.starts_with("\xEF\xBB\xBF")) Text.remove_prefix(3);
    TSettingsValues Values;
    std::string Prefix;
    for (const std::string& Line : KeyFileLines(std::string(Text))) {
        const TKeyFileLine Read = ReadKeyFileLine(Line);
        if (!Read.Group.empty()) {
            const size_t Close = Read.Group.find(']');
            if (Close == std::string::npos) return std::nullopt;
            const std::string Group =
                GroupOf(Trim(std::string_view(Read.Group).substr(1, Close - 1)));
            Prefix = Group.empty() ? std::string() : Group + '/';
        } else if (!Read.Key.empty() && !Read.Key.starts_with(';')) {
            // A line that begins with ';' is a comment, as one with '#'.
            Values[Prefix + Read.Key] = Read.Value;
        }
    }
    return Values;
}

std::string SettingsText(const TSettingsValues& Values) {
    // The empty string sorts before every other key of the map, which puts the keys without a
    // group first.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> Groups;
    for (const auto& [Key, Value] : Values) {
        // The last slash divides, so "a/b/c" becomes key c under [a/b]. Without a slash, Slash is
        // npos and Slash + 1 wraps to 0, so the whole name is the key.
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
