/*
 * Puts the tray icon on the session bus as a StatusNotifierItem, with its menu exported beside it.
 * The setters store the new state first and then signal it, because trays answer a signal by
 * reading the properties again. Register exports both objects and announces the item to the
 * watcher, and Unregister takes them back; Exported records which of the two states holds.
 */
#include "tray/StatusNotifierItem.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QEvent>
#include <QMenu>
#include <utility>

#include "tray/ContextMenuPopup.h"
#include "tray/Icons.h"

namespace nuvaro {

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kMenuPath = QStringLiteral("/MenuBar");

constexpr QDBusConnection::RegisterOptions kExport = QDBusConnection::ExportAllSlots |
                                                     QDBusConnection::ExportAllSignals |
                                                     QDBusConnection::ExportAllProperties;

}  // namespace

// Nothing reaches the bus until Register. Process 4321 owns the name
// org.kde.StatusNotifierItem-4321-1; the last part is fixed, so the name serves one item per
// process.
TStatusNotifierItem::TStatusNotifierItem(QString Id, QString Title, QObject* Parent)
    : QObject(Parent),
      ItemId(std::move(Id)),
      ItemTitle(std::move(Title)),
      // The name the StatusNotifierItem protocol asks each item to own.
      Service(QStringLiteral("org.kde.StatusNotifierItem-%1-1")
                  .arg(QCoreApplication::applicationPid())) {
    RegisterDBusTypes();
    // A change of language reaches the application object only; the trays are told from there.
    if (QCoreApplication* App = QCoreApplication::instance()) App->installEventFilter(this);
}

// Withdraws the exported objects while this item and its menu export still exist.
TStatusNotifierItem::~TStatusNotifierItem() {
    Unregister();
}

void TStatusNotifierItem::SetIcon(const QIcon& Icon) {
    Pixmaps = ToDBusImages(Icon);
    // The icon's name, not its pixels, tells which picture it is; a name other than the running
    // one counts as not connected.
    const bool Running = Icon.name() == QLatin1String(RunningIconName);
    // Compared before ShowsRunning is overwritten, so the second signal goes out only when the
    // description changes.
    const bool Redescribed = Running != ShowsRunning;
    ShowsRunning = Running;
    // Trays read the icon's description again on the signal of its picture.
    emit NewIcon();
    if (Redescribed) emit NewAttentionIcon();
}

// Translated at each read, so after a change of language a signal is enough to make trays fetch
// the new text.
QString TStatusNotifierItem::IconAccessibleDesc() const {
    return ShowsRunning ? QCoreApplication::translate("TrayIcon", "Nuvaro: connected")
                        : QCoreApplication::translate("TrayIcon", "Nuvaro: not connected");
}

bool TStatusNotifierItem::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == QCoreApplication::instance() && Event->type() == QEvent::LanguageChange) {
        emit NewIcon();
        emit NewAttentionIcon();
    }
    // The event is only observed; returning true would keep it from the application object.
    return false;
}

void TStatusNotifierItem::SetToolTip(const QString& Text) {
    ToolTipText = Text;
    emit NewToolTip();
}

void TStatusNotifierItem::SetMenu(QMenu* NewMenu) {
    PopupMenu = NewMenu;
    MenuExport.SetMenu(NewMenu);
}

QDBusObjectPath TStatusNotifierItem::Menu() const {
    // Without a menu the path is one where this item exports nothing.
    return QDBusObjectPath(PopupMenu ? kMenuPath : QStringLiteral("/NO_DBUSMENU"));
}

void TStatusNotifierItem::Register() {
    QDBusConnection Bus = QDBusConnection::sessionBus();
    if (!Bus.isConnected()) return;
    // Exports once, however often Register is called; later calls only repeat the announcement.
    // The objects come before the service name and the call, so a tray that reacts to either finds
    // them in place.
    if (!Exported) {
        Bus.registerObject(kItemPath, this, kExport);
        Bus.registerObject(kMenuPath, &MenuExport, kExport);
        Bus.registerService(Service);
        Exported = true;
    }
    QDBusMessage Call = QDBusMessage::createMethodCall(
        kWatcherService, kWatcherPath, kWatcherService, "RegisterStatusNotifierItem");
    Call << Service;
    // No answer is awaited: a watcher that is gone is asked again when it comes back.
    Bus.asyncCall(Call);
}

void TStatusNotifierItem::Unregister() {
    // Makes a second call harmless, such as the destructor's after an explicit one. Clearing
    // Exported at the end lets a later Register export everything again.
    if (!Exported) return;
    QDBusConnection Bus = QDBusConnection::sessionBus();
    Bus.unregisterService(Service);
    Bus.unregisterObject(kMenuPath);
    Bus.unregisterObject(kItemPath);
    Exported = false;
}

void TStatusNotifierItem::ContextMenu(int X, int Y) {
    // Trays that draw no dbusmenu ask the item to open its menu itself.
    if (PopupMenu) PopUpContextMenu(*PopupMenu, QPoint(X, Y));
}

// Activation, secondary activation and scrolling are accepted and do nothing; of these requests
// only ContextMenu has an effect.
void TStatusNotifierItem::Activate(int, int) {}

void TStatusNotifierItem::SecondaryActivate(int, int) {}

void TStatusNotifierItem::Scroll(int, const QString&) {}

}  // namespace nuvaro
