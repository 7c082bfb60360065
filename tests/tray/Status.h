#pragma once

#include <set>
#include <string>
#include <vector>

namespace nuvaro {

// One line of `nuvaro_shell --status`: a menu item.
struct TStatusItem {
    std::string Name;
    std::string Caption;
    std::set<std::string> Flags;  // "checked", "hidden", "disabled"
};

// What `--status` printed, parsed.
struct TStatus {
    std::vector<TStatusItem> Items;  // in menu order
    std::string Tray;                // "IdleIcon" or "RunningIcon"
    std::vector<std::string> Messages;
    std::vector<std::string> Dialogs;  // the titles of open dialogs other than message boxes
    std::string Raw;

    const TStatusItem* Find(const std::string& Name) const;
    // Empty when the item is absent.
    std::string Caption(const std::string& Name) const;
    bool Has(const std::string& Name, const std::string& Flag) const;
    bool Checked(const std::string& Name) const { return Has(Name, "checked"); }
    bool Hidden(const std::string& Name) const { return Has(Name, "hidden"); }
};

// Parses the lines `name<TAB>caption<TAB>flags`, `tray<TAB>icon` and `message<TAB>text`; throws on
// a line of any other shape.
TStatus ParseStatus(const std::string& Text);

}  // namespace nuvaro
