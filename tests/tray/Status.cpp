/*
 * Turns the tab-separated text printed by the shell's commands into a TStatus and answers lookups
 * by item name. ParseStatus tries the tray, message and dialog forms before treating a line as a
 * three-field item, and rejects other shapes.
 */
#include "tray/Status.h"

#include <sstream>
#include <stdexcept>

namespace nuvaro {

namespace {

// Empty fields are kept, so "a\t\tb" gives three parts, and even an empty line gives one. For the
// last field the oversized count makes substr stop at the end.
std::vector<std::string> SplitTabs(const std::string& Line) {
    std::vector<std::string> Parts;
    size_t Start = 0;
    while (true) {
        size_t Tab = Line.find('\t', Start);
        Parts.push_back(Line.substr(Start, Tab - Start));
        if (Tab == std::string::npos) return Parts;
        Start = Tab + 1;
    }
}

}  // namespace

// The pointer leads into Items and is valid only while that vector is unchanged; the first of
// several equal names wins.
const TStatusItem* TStatus::Find(const std::string& Name) const {
    for (const auto& Item : Items)
        if (Item.Name == Name) return &Item;
    return nullptr;
}

// A missing item and an empty caption both give an empty string.
std::string TStatus::Caption(const std::string& Name) const {
    const TStatusItem* Item = Find(Name);
    return Item != nullptr ? Item->Caption : std::string();
}

bool TStatus::Has(const std::string& Name, const std::string& Flag) const {
    const TStatusItem* Item = Find(Name);
    return Item != nullptr && Item->Flags.count(Flag) > 0;
}

TStatus ParseStatus(const std::string& Text) {
    TStatus Status;
    Status.Raw = Text;
    std::istringstream In(Text);
    std::string Line;
    while (std::getline(In, Line)) {
        if (Line.empty()) continue;
        auto Parts = SplitTabs(Line);
        if (Parts[0] == "tray" && Parts.size() == 2) {
            Status.Tray = Parts[1];
        } else if (Parts[0] == "message" && Parts.size() >= 2) {
            // A message may hold tabs of its own; everything after the first tab is its text.
            Status.Messages.push_back(Line.substr(Line.find('\t') + 1));
        } else if (Parts[0] == "dialog" && Parts.size() == 2) {
            Status.Dialogs.push_back(Parts[1]);
        } else if (Parts.size() == 3) {
            TStatusItem Item{Parts[0], Parts[1], {}};
            // A lone "-" means no flags; otherwise "a,b" becomes two set entries.
            if (Parts[2] != "-") {
                std::istringstream Flags(Parts[2]);
                std::string Flag;
                while (std::getline(Flags, Flag, ',')) Item.Flags.insert(Flag);
            }
            Status.Items.push_back(Item);
        } else {
            throw std::runtime_error("unexpected status line: " + Line);
        }
    }
    return Status;
}

}  // namespace nuvaro
