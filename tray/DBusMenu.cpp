#include "tray/DBusMenu.h"

#include <QAction>
#include <QMenu>

#include "tray/PopupMenu.h"

namespace nuvaro {

namespace {

// dbusmenu marks an access key with "_"; the shell's captions have none, so each "_" is doubled.
QString Label(const QAction* Item) {
    return TPopupMenu::Caption(Item).replace('_', QStringLiteral("__"));
}

}  // namespace

TDBusMenu::TDBusMenu(QObject* Parent) : QObject(Parent) {
    // Several changes in one go (a handler moving a check mark) make one layout update.
    Changed.setSingleShot(true);
    Changed.setInterval(0);
    connect(&Changed, &QTimer::timeout, this, [this] { emit LayoutUpdated(++Revision, 0); });
}

void TDBusMenu::SetMenu(QMenu* Menu) {
    for (QAction* Item : std::as_const(Items)) disconnect(Item, nullptr, this, nullptr);
    Items.clear();
    Ids.clear();
    Root = Menu;
    if (Menu != nullptr) AddItems(Menu);
    Changed.start();
}

void TDBusMenu::AddItems(QMenu* Menu) {
    for (QAction* Item : Menu->actions()) {
        const int Id = static_cast<int>(Items.size()) + 1;
        Items.insert(Id, Item);
        Ids.insert(Item, Id);
        connect(Item, &QAction::changed, &Changed, qOverload<>(&QTimer::start));
        if (Item->menu() != nullptr) AddItems(Item->menu());
    }
}

QVariantMap TDBusMenu::Properties(const QAction* Item, const QStringList& Names) const {
    QVariantMap All;
    if (Item->isSeparator()) {
        All.insert("type", QStringLiteral("separator"));
    } else {
        All.insert("label", Label(Item));
        if (Item->isCheckable()) {
            All.insert("toggle-type", QStringLiteral("checkmark"));
            All.insert("toggle-state", Item->isChecked() ? 1 : 0);
        }
        if (Item->menu() != nullptr) All.insert("children-display", QStringLiteral("submenu"));
    }
    // Defaults (visible, enabled) go unsaid, as the protocol allows. Qt reports a hidden item as
    // disabled too; only a visible one is disabled by choice.
    if (!Item->isVisible())
        All.insert("visible", false);
    else if (!Item->isEnabled())
        All.insert("enabled", false);
    if (Names.isEmpty()) return All;
    QVariantMap Some;
    for (const QString& Name : Names)
        if (All.contains(Name)) Some.insert(Name, All.value(Name));
    return Some;
}

QMenu* TDBusMenu::MenuOf(int Id) const {
    if (Id == 0) return Root;
    const QAction* Item = Items.value(Id);
    return Item != nullptr ? Item->menu() : nullptr;
}

TDBusMenuLayout TDBusMenu::Layout(int Id, QMenu* Menu, int Depth, const QStringList& Names) const {
    TDBusMenuLayout Node;
    Node.Id = Id;
    if (Id == 0)
        Node.Properties.insert("children-display", QStringLiteral("submenu"));
    else
        Node.Properties = Properties(Items.value(Id), Names);
    if (Menu == nullptr || Depth == 0) return Node;
    for (QAction* Item : Menu->actions()) {
        const int ChildId = Ids.value(Item, -1);
        if (ChildId < 0) continue;
        Node.Children.append(Layout(ChildId, Item->menu(), Depth < 0 ? -1 : Depth - 1, Names));
    }
    return Node;
}

uint TDBusMenu::GetLayout(int ParentId, int RecursionDepth, const QStringList& PropertyNames,
                          TDBusMenuLayout& Result) {
    Result = Layout(ParentId, MenuOf(ParentId), RecursionDepth, PropertyNames);
    return Revision;
}

TDBusMenuItemList TDBusMenu::GetGroupProperties(const QList<int>& Requested,
                                                const QStringList& PropertyNames) {
    TDBusMenuItemList Result;
    for (int Id : Requested)
        if (const QAction* Item = Items.value(Id))
            Result.append({Id, Properties(Item, PropertyNames)});
    return Result;
}

QDBusVariant TDBusMenu::GetProperty(int Id, const QString& Name) {
    const QAction* Item = Items.value(Id);
    return QDBusVariant(Item != nullptr ? Properties(Item).value(Name) : QVariant());
}

bool TDBusMenu::Click(int Id) {
    QAction* Item = Items.value(Id);
    if (Item == nullptr) return false;
    if (Item->isSeparator() || Item->menu() != nullptr || !Item->isVisible() || !Item->isEnabled())
        return true;
    // After the reply: a handler may open a modal box, and the tray waits for no one.
    QMetaObject::invokeMethod(Item, &QAction::trigger, Qt::QueuedConnection);
    return true;
}

void TDBusMenu::Event(int Id, const QString& EventId, const QDBusVariant&, uint) {
    if (EventId == QLatin1String("clicked")) Click(Id);
}

QList<int> TDBusMenu::EventGroup(const TDBusMenuEventList& Events) {
    QList<int> Unknown;
    for (const TDBusMenuEvent& Each : Events) {
        if (!Items.contains(Each.Id) && Each.Id != 0)
            Unknown.append(Each.Id);
        else if (Each.EventId == QLatin1String("clicked"))
            Click(Each.Id);
    }
    return Unknown;
}

bool TDBusMenu::AboutToShow(int) {
    return false;
}

QList<int> TDBusMenu::AboutToShowGroup(const QList<int>& Requested, QList<int>& IdErrors) {
    IdErrors.clear();
    for (int Id : Requested)
        if (Id != 0 && !Items.contains(Id)) IdErrors.append(Id);
    return {};
}

}  // namespace nuvaro
