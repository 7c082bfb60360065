/*
 * Builds the popup menu from a fixed table and reports its state as tab-separated text. The
 * constructor walks kEntries once, making one action per row and recording it in Order, which Item
 * and StatusLines scan afterwards. SetCaption and Caption are a pair: the first doubles ampersands
 * for Qt, the second undoes it, so captions should be set and read through them.
 */
#include "shell/PopupMenu.h"

#include <QAction>
#include <QMenu>
#include <map>

namespace nuvaro {

namespace {

enum class TKind { Command, Checkable, Separator, Submenu };

struct TEntry {
    const char* Name;
    const char* Caption;
    const char* Parent;  // the submenu holding the item, empty for the top level
    TKind Kind;
};

// Row order is both the menu order and the status order. A submenu must stand above the rows that
// name it as Parent, and names must be unique, because Item returns the first match.
constexpr TEntry kEntries[] = {
    {"Balance0001", "Balance: 0.00", "", TKind::Command},
    {"SatBalance0001", "Sat Balance: 0.00", "", TKind::Command},
    {"N5", "-", "", TKind::Separator},
    {"odayStatistics1", "Statistics", "", TKind::Submenu},
    {"CompressedOut1", "Compressed Out", "odayStatistics1", TKind::Command},
    {"CompressedIn1", "Compressed In", "odayStatistics1", TKind::Command},
    {"Uncompressed1", "Uncompressed", "odayStatistics1", TKind::Command},
    {"Economy1", "Economy", "odayStatistics1", TKind::Command},
    {"N3", "-", "", TKind::Separator},
    {"Changespeed1", "Change speed", "", TKind::Submenu},
    {"speedin1", "speed_in", "Changespeed1", TKind::Submenu},
    {"gprs1", "GPRS/DialUp", "speedin1", TKind::Checkable},
    {"N64K1", "64Kbit", "speedin1", TKind::Checkable},
    {"N128K1", "128Kbit", "speedin1", TKind::Checkable},
    {"N256K1", "256Kbit", "speedin1", TKind::Checkable},
    {"N512K1", "512Kbit", "speedin1", TKind::Checkable},
    {"N1MBit1", "1MBit", "speedin1", TKind::Checkable},
    {"N2Mbit1", "2Mbit", "speedin1", TKind::Checkable},
    {"N4MBit1", "4MBit", "speedin1", TKind::Checkable},
    {"speedout1", "speed_out", "Changespeed1", TKind::Submenu},
    {"GPRSDialUP1", "GPRS/DialUP", "speedout1", TKind::Checkable},
    {"N64KBit1", "64Kbit", "speedout1", TKind::Checkable},
    {"N128Kbit1", "128Kbit", "speedout1", TKind::Checkable},
    {"N256Kbit1", "256Kbit", "speedout1", TKind::Checkable},
    {"N512KBit1", "512Kbit", "speedout1", TKind::Checkable},
    {"N1MBit2", "1Mbit+", "speedout1", TKind::Checkable},
    {"N4", "-", "", TKind::Separator},
    {"RestartNuvaro1", "Restart Nuvaro", "", TKind::Command},
    {"N1", "-", "", TKind::Separator},
    {"EuropeServer1", "EU server", "", TKind::Checkable},
    {"Moscowserver1", "RU-M10 server", "", TKind::Checkable},
    {"RUM9server1", "RU-M9 server", "", TKind::Checkable},
    {"Ukraineserver1", "UA server", "", TKind::Checkable},
    {"USAserver1", "USA server", "", TKind::Checkable},
    {"N2", "-", "", TKind::Separator},
    {"ShutDown1", "ShutDown", "", TKind::Command},
};

}  // namespace

TPopupMenu::TPopupMenu() : Menu(std::make_unique<QMenu>()) {
    Menu->setObjectName("PopupMenu1");
    std::map<QString, QMenu*> Submenus;
    for (const TEntry& Entry : kEntries) {
        // An empty Parent means the top level. Otherwise at() throws when the submenu has not been
        // made yet: gprs1 needs speedin1, which in turn needs Changespeed1.
        QMenu* Parent = *Entry.Parent ? Submenus.at(Entry.Parent) : Menu.get();
        QAction* Item = nullptr;
        switch (Entry.Kind) {
            case TKind::Separator:
                Item = Parent->addSeparator();
                break;
            case TKind::Submenu: {
                auto* Sub = new QMenu(Parent);
                Submenus[Entry.Name] = Sub;
                // addMenu returns the submenu's own action, so the caption and name set on it
                // belong to the line in the parent menu. The parent menu owns Sub.
                Item = Parent->addMenu(Sub);
                SetCaption(Item, QString::fromUtf8(Entry.Caption));
                break;
            }
            case TKind::Command:
            case TKind::Checkable:
                Item = Parent->addAction(QString());
                SetCaption(Item, QString::fromUtf8(Entry.Caption));
                Item->setCheckable(Entry.Kind == TKind::Checkable);
                break;
        }
        Item->setObjectName(Entry.Name);
        Order.push_back(Item);
    }
    // Hidden until the start-up sequence finds Config.SatEnabled set. The lookup works only after
    // the loop has filled Order.
    Item("SatBalance0001")->setVisible(false);
}

// Defined here, where QMenu is a complete type, as the unique_ptr needs to delete it.
TPopupMenu::~TPopupMenu() = default;

// Matches the exact, case-sensitive object name, and gives null for an unknown one, so a caller
// that uses the result directly must pass a name from the table.
QAction* TPopupMenu::Item(const QString& Name) const {
    for (QAction* Each : Order)
        if (Each->objectName() == Name) return Each;
    return nullptr;
}

// Qt takes a single ampersand as the mark of a shortcut letter; doubled, it is shown as itself:
// "A&B" is stored as "A&&B".
void TPopupMenu::SetCaption(QAction* Item, const QString& Caption) {
    QString Escaped = Caption;
    Item->setText(Escaped.replace('&', "&&"));
}

QString TPopupMenu::Caption(const QAction* Item) {
    if (Item->isSeparator()) return "-";
    QString Text = Item->text();
    return Text.replace("&&", "&");
}

// Keeps a field within its column and line, since tab and newline separate fields and records.
// Backslash is doubled as well, so that a real tab (written as backslash, t) stays distinct from a
// backslash followed by t in the text.
QString StatusField(const QString& Text) {
    QString Out;
    Out.reserve(Text.size());
    for (QChar C : Text) {
        switch (C.unicode()) {
            case '\\':
                Out += "\\\\";
                break;
            case '\t':
                Out += "\\t";
                break;
            case '\r':
                Out += "\\r";
                break;
            case '\n':
                Out += "\\n";
                break;
            default:
                Out += C;
        }
    }
    return Out;
}

// Gives each item one line of name, caption and flags, submenu items included, without showing the
// nesting. Several flags are joined by commas, as in "checked,disabled", and "-" stands for none,
// so there are always three fields: the separator N5 gives N5, "-" and "-".
QString TPopupMenu::StatusLines() const {
    QString Lines;
    for (const QAction* Each : Order) {
        QStringList Flags;
        if (Each->isChecked()) Flags << "checked";
        if (!Each->isVisible()) Flags << "hidden";
        // Qt reports a hidden item as disabled too; only a visible one can be disabled by choice.
        if (Each->isVisible() && !Each->isEnabled()) Flags << "disabled";
        Lines += Each->objectName() + '\t' + StatusField(Caption(Each)) + '\t' +
                 (Flags.isEmpty() ? QStringLiteral("-") : Flags.join(',')) + '\n';
    }
    return Lines;
}

}  // namespace nuvaro
