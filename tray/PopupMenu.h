#pragma once

#include <QString>
#include <memory>
#include <vector>

class QAction;
class QMenu;

namespace nuvaro {

// The tray's popup menu, built from the menu table: every item is a QAction whose objectName is the
// item's name, separators and submenus included.
class TPopupMenu {
public:
    TPopupMenu();
    ~TPopupMenu();
    TPopupMenu(const TPopupMenu&) = delete;
    TPopupMenu& operator=(const TPopupMenu&) = delete;

    QMenu* Root() const { return Menu.get(); }
    // The item of that name, nullptr when there is none.
    QAction* Item(const QString& Name) const;
    // Every item, top to bottom, each submenu's items right after the submenu.
    const std::vector<QAction*>& Items() const { return Order; }

    // Captions are shown as they are: an "&" is not a shortcut marker.
    static void SetCaption(QAction* Item, const QString& Caption);
    static QString Caption(const QAction* Item);
    // The caption of a source text of the menu's translations, in the user's language, with
    // Figure in place of its %1; it follows a change of the language (Retranslate).
    static void SetSourceCaption(QAction* Item, const char* Source, const QString& Figure = {});
    // Every caption set from a source text shown again in the language now installed.
    void Retranslate();

    // One line per item: name, caption and flags (checked, hidden, disabled, or "-"), separated
    // by tabs; a backslash, tab, CR or LF in a caption is written as \\, \t, \r, \n.
    QString StatusLines() const;

private:
    std::unique_ptr<QMenu> Menu;
    std::vector<QAction*> Order;
};

// Escapes a text for one field of a status line.
QString StatusField(const QString& Text);

}  // namespace nuvaro
