/*
 * Builds the tray's popup menu from the menu table and keeps its captions in step with the
 * language. Each item made from a table row goes into Order, which lookup, retranslation and the
 * status text all walk. A caption set from a source text leaves that text and its figure on the
 * action as dynamic properties, and Retranslate rebuilds the caption from them.
 */
#include "tray/PopupMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <map>

#include "builtin/Caption.h"
#include "builtin/MenuTable.h"

namespace nuvaro {

namespace {

// Where an item keeps the source text and the figure of its caption.
constexpr const char* kSourceProperty = "nuvaroCaptionSource";
constexpr const char* kFigureProperty = "nuvaroCaptionFigure";

// Fills in the figure only where the translation has a place for it, as QString::arg warns about a
// text without a marker. With "5", "Total %1" becomes "Total 5" and "Total" stays as it is.
QString TranslatedCaption(const QByteArray& Source, const QString& Figure) {
    const QString Text = QCoreApplication::translate(kMenuContext, Source.constData());
    return Text.contains(QLatin1String("%1")) ? Text.arg(Figure) : Text;
}

}  // namespace

TPopupMenu::TPopupMenu() : Menu(std::make_unique<QMenu>()) {
    Menu->setObjectName("PopupMenu1");
    std::map<QString, QMenu*> Submenus;
    const auto Text = [](std::string_view View) {
        return QString::fromUtf8(View.data(), static_cast<qsizetype>(View.size()));
    };
    for (const TMenuEntry& Entry : MenuEntries) {
        // A submenu's row must come before the rows that name it as parent: at() throws for a name
        // not yet stored.
        QMenu* Parent = Entry.Parent.empty() ? Menu.get() : Submenus.at(Text(Entry.Parent));
        QAction* Item = nullptr;
        switch (Entry.Kind) {
            case EMenuKind::Separator:
                Item = Parent->addSeparator();
                break;
            case EMenuKind::Submenu: {
                auto* Sub = new QMenu(Parent);
                Submenus[Text(Entry.Name)] = Sub;
                Item = Parent->addMenu(Sub);
                // The view need not end in a zero, so a std::string supplies one; it lives until
                // the call returns, and the callee copies the text.
                SetSourceCaption(Item, std::string(Entry.Caption).c_str());
                break;
            }
            case EMenuKind::Command:
            case EMenuKind::Checkable:
                Item = Parent->addAction(QString());
                SetSourceCaption(Item, std::string(Entry.Caption).c_str());
                Item->setCheckable(Entry.Kind == EMenuKind::Checkable);
                break;
        }
        Item->setObjectName(Text(Entry.Name));
        Order.push_back(Item);
    }
    Item("SatBalance0001")->setVisible(false);
}

// Defined here, where QMenu is a complete type, as the unique_ptr needs that to delete it.
TPopupMenu::~TPopupMenu() = default;

// Searches in menu order; of several items with one name the first is returned.
QAction* TPopupMenu::Item(const QString& Name) const {
    for (QAction* Each : Order)
        if (Each->objectName() == Name) return Each;
    return nullptr;
}

void TPopupMenu::SetCaption(QAction* Item, const QString& Caption) {
    // An invalid QVariant removes the property, so Retranslate leaves a caption set directly
    // alone.
    Item->setProperty(kSourceProperty, QVariant());
    QString Escaped = Caption;
    // Qt shows "&&" as one ampersand: "A&B" is stored as "A&&B", and Caption turns it back.
    Item->setText(Escaped.replace('&', "&&"));
}

void TPopupMenu::SetSourceCaption(QAction* Item, const char* Source, const QString& Figure) {
    const QByteArray Text(Source);
    SetCaption(Item, TranslatedCaption(Text, Figure));
    // Set after SetCaption, which clears this property; the other way round the item would no
    // longer follow the language.
    Item->setProperty(kSourceProperty, Text);
    Item->setProperty(kFigureProperty, Figure);
}

void TPopupMenu::Retranslate() {
    for (QAction* Each : Order) {
        const QVariant Source = Each->property(kSourceProperty);
        // Separators and items with a directly set caption have no source and are skipped.
        if (Source.isValid())
            SetSourceCaption(Each, Source.toByteArray().constData(),
                             Each->property(kFigureProperty).toString());
    }
}

QString TPopupMenu::Caption(const QAction* Item) {
    if (Item->isSeparator()) return "-";
    QString Text = Item->text();
    return Text.replace("&&", "&");
}

QString StatusField(const QString& Text) {
    QString Out;
    Out.reserve(Text.size());
    for (QChar C : Text) {
        switch (C.unicode()) {
            // The backslash is escaped too, so that a real tab, written as \t, stays distinct from
            // a backslash followed by a t, written as \\t.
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

QString TPopupMenu::StatusLines() const {
    QString Lines;
    for (const QAction* Each : Order) {
        QStringList Flags;
        if (Each->isChecked()) Flags << "checked";
        if (!Each->isVisible()) Flags << "hidden";
        // Qt reports a hidden item as disabled too; only a visible one can be disabled by choice.
        if (Each->isVisible() && !Each->isEnabled()) Flags << "disabled";
        // A checked item that is also hidden ends in "checked,hidden". The caption is escaped
        // before the tabs are added, so it cannot split the line into more fields.
        Lines += Each->objectName() + '\t' + StatusField(Caption(Each)) + '\t' +
                 (Flags.isEmpty() ? QStringLiteral("-") : Flags.join(',')) + '\n';
    }
    return Lines;
}

}  // namespace nuvaro
