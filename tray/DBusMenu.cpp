/*
 * Offers a QMenu to a desktop tray over D-Bus as a dbusmenu object. SetMenu numbers the items
 * once, and the tray's calls refer to them by these ids, with 0 for the menu itself. When an item
 * changes, a zero-length timer gathers the changes of one turn of the event loop; AnnounceChanges
 * then compares the items with what was last announced and sends the differences. Clicks, and
 * requests to read submenus, are queued so that the tray gets its reply first.
 */
#include "tray/DBusMenu.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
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
    // Several changes in one go (a handler moving a check mark) make one update.
    Changed.setSingleShot(true);
    Changed.setInterval(0);
    connect(&Changed, &QTimer::timeout, this, &TDBusMenu::AnnounceChanges);
    Callers.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&Callers, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& Gone) {
        // Drops the record of a tray that left the bus; otherwise one set of ids would pile up for
        // each that came and went.
        AskedToRead.remove(Gone);
        Callers.removeWatchedService(Gone);
    });
}

void TDBusMenu::SetMenu(QMenu* Menu) {
    for (QAction* Item : std::as_const(Items)) disconnect(Item, nullptr, this, nullptr);
    Items.clear();
    Ids.clear();
    Announced.clear();
    Changed.stop();
    AskedToRead.clear();
    Callers.setWatchedServices({});
    Root = Menu;
    if (Menu != nullptr) AddItems(Menu);
    // Records the starting state, so that the first later change sends only what differs from it.
    // Reading an item needs the ids, hence the order after AddItems.
    for (auto Each = Items.cbegin(); Each != Items.cend(); ++Each)
        Announced.insert(Each.key(), Properties(Each.key()));
    // Id 0 tells trays that the whole tree is new. The revision grows only here, since ids and
    // structure stay fixed until the next menu is set.
    emit LayoutUpdated(++Revision, 0);
}

// Numbers items from 1, each submenu's contents straight after its own entry: for A, B holding B1,
// and C, the ids are 1, 2, 3 and 4. The size counts what is already inserted, so the recursion
// carries on where the caller stopped.
void TDBusMenu::AddItems(QMenu* Menu) {
    for (QAction* Item : Menu->actions()) {
        const int Id = static_cast<int>(Items.size()) + 1;
        Items.insert(Id, Item);
        Ids.insert(Item, Id);
        connect(Item, &QAction::changed, &Changed, qOverload<>(&QTimer::start));
        if (Item->menu() != nullptr) AddItems(Item->menu());
    }
}

// Builds an item's full set of properties and then narrows it to Names; an empty list asks for the
// full set. The root has no action and gives only its submenu mark, an unknown id gives an empty
// map, and a name the item lacks is left out.
QVariantMap TDBusMenu::Properties(int Id, const QStringList& Names) const {
    QVariantMap All;
    const QAction* Item = Items.value(Id);
    if (Id == 0) {
        All.insert("children-display", QStringLiteral("submenu"));
    } else if (Item == nullptr) {
        return All;
    } else if (Item->isSeparator()) {
        All.insert("type", QStringLiteral("separator"));
    } else {
        All.insert("label", Label(Item));
        if (Item->isCheckable()) {
            All.insert("toggle-type", QStringLiteral("checkmark"));
            All.insert("toggle-state", Item->isChecked() ? 1 : 0);
        }
        if (Item->menu() != nullptr) All.insert("children-display", QStringLiteral("submenu"));
    }
    if (Item != nullptr) {
        // Always said, defaults too: a tray keeps a cached value that a later answer omits. Qt
        // reports a hidden item as disabled too; only a visible one is disabled by choice.
        All.insert("visible", Item->isVisible());
        All.insert("enabled", !Item->isVisible() || Item->isEnabled());
    }
    if (Names.isEmpty()) return All;
    QVariantMap Some;
    for (const QString& Name : Names)
        if (All.contains(Name)) Some.insert(Name, All.value(Name));
    return Some;
}

bool TDBusMenu::AnnounceChanges() {
    // AboutToShow also calls this directly, so a waiting timer is stopped to spare a second, empty
    // comparison.
    Changed.stop();
    TDBusMenuItemList Updated;
    TDBusMenuItemKeysList Removed;
    for (auto Each = Items.cbegin(); Each != Items.cend(); ++Each) {
        const int Id = Each.key();
        const QVariantMap Now = Properties(Id);
        // A reference into Announced: the assignment at the end of the loop stores the new state
        // there, and so has to come after both comparisons. If a check mark moves from item 3 to
        // item 4, each of them sends just its toggle-state.
        QVariantMap& Before = Announced[Id];
        QVariantMap New;
        for (auto Property = Now.cbegin(); Property != Now.cend(); ++Property)
            if (Before.value(Property.key()) != Property.value())
                New.insert(Property.key(), Property.value());
        QStringList Gone;
        // A property can vanish, not only change: an item that stops being checkable loses both
        // toggle entries, and the tray must be told to forget them.
        for (auto Property = Before.cbegin(); Property != Before.cend(); ++Property)
            if (!Now.contains(Property.key())) Gone.append(Property.key());
        if (!New.isEmpty()) Updated.append({Id, New});
        if (!Gone.isEmpty()) Removed.append({Id, Gone});
        Before = Now;
    }
    if (Updated.isEmpty() && Removed.isEmpty()) return false;
    emit ItemsPropertiesUpdated(Updated, Removed);
    return true;
}

// True tells the calling method to stop. The error reply is sent only within a D-Bus call, as a
// direct call has no message to answer; once it is sent, Qt ignores the method's return value.
bool TDBusMenu::RejectUnknown(int Id) {
    if (Known(Id)) return false;
    if (calledFromDBus())
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu item with id %1").arg(Id));
    return true;
}

QMenu* TDBusMenu::MenuOf(int Id) const {
    if (Id == 0) return Root;
    const QAction* Item = Items.value(Id);
    return Item != nullptr ? Item->menu() : nullptr;
}

// Depth counts the levels still to descend; a negative one means no limit. Submenus cut off at
// depth 0 that do have items are noted in Unread. With depth 1 from the root, the root's items are
// included and its filled submenus are noted.
TDBusMenuLayout TDBusMenu::Layout(int Id, int Depth, const QStringList& Names,
                                  QList<int>* Unread) const {
    TDBusMenuLayout Node;
    Node.Id = Id;
    Node.Properties = Properties(Id, Names);
    const QMenu* Menu = MenuOf(Id);
    if (Menu == nullptr) return Node;
    if (Depth == 0) {
        if (Unread != nullptr && !Menu->actions().isEmpty()) Unread->append(Id);
        return Node;
    }
    for (QAction* Item : Menu->actions()) {
        const int ChildId = Ids.value(Item, -1);
        // An action added to the menu after SetMenu has no id and stays out of the layout.
        if (ChildId < 0) continue;
        Node.Children.append(Layout(ChildId, Depth < 0 ? -1 : Depth - 1, Names, Unread));
    }
    return Node;
}

uint TDBusMenu::GetLayout(int ParentId, int RecursionDepth, const QStringList& PropertyNames,
                          TDBusMenuLayout& Result) {
    if (RejectUnknown(ParentId)) return Revision;
    // Depth 0 asks for the parent alone: none of its items was left out.
    QList<int> Unread;
    Result =
        Layout(ParentId, RecursionDepth, PropertyNames, RecursionDepth != 0 ? &Unread : nullptr);
    // A tray that reads only part of the tree may not come back for the rest by itself, so it is
    // told which submenus it has not seen.
    if (calledFromDBus() && !Unread.isEmpty()) AskToRead(message().service(), Unread);
    return Revision;
}

void TDBusMenu::AskToRead(const QString& Caller, const QList<int>& Submenus) {
    // Each submenu is announced once per caller, until the caller leaves or the menu is replaced.
    // A tray that answers the signal with another shallow read would otherwise set off the same
    // signal without end.
    QSet<int>& Asked = AskedToRead[Caller];
    QList<int> Now;
    for (int Id : Submenus)
        if (!Asked.contains(Id)) {
            Asked.insert(Id);
            Now.append(Id);
        }
    if (!Callers.watchedServices().contains(Caller)) {
        // The watcher has to listen on the bus the call came in on, which is known only while that
        // call is being handled.
        Callers.setConnection(connection());
        Callers.addWatchedService(Caller);
    }
    if (Now.isEmpty()) return;
    // Queued: the caller must have the answer, and so know these submenus, before it is asked.
    QMetaObject::invokeMethod(
        this,
        [this, Now] {
            // The revision is unchanged, because the layout is the same; the signal only invites
            // the tray to read on.
            for (int Id : Now) emit LayoutUpdated(Revision, Id);
        },
        Qt::QueuedConnection);
}

TDBusMenuItemList TDBusMenu::GetGroupProperties(const QList<int>& Requested,
                                                const QStringList& PropertyNames) {
    TDBusMenuItemList Result;
    for (int Id : Requested)
        if (Known(Id)) Result.append({Id, Properties(Id, PropertyNames)});
    return Result;
}

QDBusVariant TDBusMenu::GetProperty(int Id, const QString& Name) {
    if (RejectUnknown(Id)) return {};
    const QVariantMap All = Properties(Id);
    if (!All.contains(Name) && calledFromDBus())
        sendErrorReply(QDBusError::InvalidArgs,
                       QStringLiteral("Menu item %1 has no property %2").arg(Id).arg(Name));
    return QDBusVariant(All.value(Name));
}

void TDBusMenu::Click(int Id) {
    QAction* Item = Items.value(Id);
    // The tray may act on an outdated picture of the menu, so the item's present state decides.
    // Separators, submenu entries and hidden or disabled items ignore the click.
    if (Item == nullptr || Item->isSeparator() || Item->menu() != nullptr || !Item->isVisible() ||
        !Item->isEnabled())
        return;
    // A sender may put a million clicks into one call; those beyond the cap are dropped before
    // they take memory, and the call is answered as ever.
    if (PendingClicks >= kMaxPendingClicks) return;
    ++PendingClicks;
    // After the reply: a handler may open a modal box, and the tray waits for no one.
    QMetaObject::invokeMethod(
        this,
        [this, Item = QPointer<QAction>(Item)] {
            // Counted down before the handler runs: one that opens a modal box would otherwise
            // keep its place under the cap until the box closes.
            --PendingClicks;
            // The action may have been destroyed since the click was queued; the QPointer is then
            // null and the click is dropped.
            if (Item) Item->trigger();
        },
        Qt::QueuedConnection);
}

void TDBusMenu::Event(int Id, const QString& EventId, const QDBusVariant&, uint) {
    if (RejectUnknown(Id)) return;
    // Other events for a known item are accepted and have no effect.
    if (EventId == QLatin1String("clicked")) Click(Id);
}

QList<int> TDBusMenu::EventGroup(const TDBusMenuEventList& Events) {
    QList<int> Unknown;
    for (const TDBusMenuEvent& Each : Events) {
        if (!Known(Each.Id))
            Unknown.append(Each.Id);
        else if (Each.EventId == QLatin1String("clicked"))
            Click(Each.Id);
    }
    // An error is sent only if no id was known. For the ids 2 and 99, with 2 known, the click on 2
    // goes ahead and 99 is returned.
    if (!Events.isEmpty() && Unknown.size() == Events.size() && calledFromDBus())
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu item of the events"));
    return Unknown;
}

bool TDBusMenu::AboutToShow(int Id) {
    if (RejectUnknown(Id)) return false;
    // Changes still waiting to be sent go out before the answer, so the tray opens the menu as
    // it is; the layout itself never changes.
    AnnounceChanges();
    // False tells the tray that it need not read the layout again.
    return false;
}

QList<int> TDBusMenu::AboutToShowGroup(const QList<int>& Requested, QList<int>& IdErrors) {
    IdErrors.clear();
    for (int Id : Requested)
        if (!Known(Id)) IdErrors.append(Id);
    // As with EventGroup, the call fails only when no id was known; otherwise IdErrors names the
    // bad ones, and the empty list returned says that no menu needs reading again.
    if (!Requested.isEmpty() && IdErrors.size() == Requested.size() && calledFromDBus()) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu item of the group"));
        return {};
    }
    AnnounceChanges();
    return {};
}

}  // namespace nuvaro
