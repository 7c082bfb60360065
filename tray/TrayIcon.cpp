/*
 * Keeps one icon in the tray through either of two carriers: a StatusNotifierItem while a watcher
 * is on the session bus, or else a QSystemTrayIcon. Both setVisible and a change of the watcher's
 * owner end in Update, which picks the carrier from Shown and the bus. The setters store each
 * value before passing it to the carriers that exist, so a QSystemTrayIcon made later can start
 * from the stored ones.
 */
#include "tray/TrayIcon.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QMenu>
#include <QSystemTrayIcon>

#include "tray/StatusNotifierItem.h"
#include "tray/WaylandSession.h"

namespace nuvaro {

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

}  // namespace

TTrayIcon::TTrayIcon(const QString& Id, const QString& Title, QObject* Parent) : QObject(Parent) {
    QDBusConnection Bus = QDBusConnection::sessionBus();
    // Without a session bus Item stays null, so WatcherPresent returns false and Update falls back
    // to the embedded icon.
    if (!Bus.isConnected()) return;
    Item = std::make_unique<TStatusNotifierItem>(Id, Title);
    Watcher = std::make_unique<QDBusServiceWatcher>(kWatcherService, Bus,
                                                    QDBusServiceWatcher::WatchForOwnerChange);
    connect(Watcher.get(), &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { Update(); });
}

TTrayIcon::~TTrayIcon() = default;

void TTrayIcon::setIcon(const QIcon& NewIcon) {
    Icon = NewIcon;
    if (Item) Item->SetIcon(Icon);
    if (Embedded) Embedded->setIcon(Icon);
}

void TTrayIcon::setToolTip(const QString& Text) {
    ToolTip = Text;
    if (Item) Item->SetToolTip(Text);
    if (Embedded) Embedded->setToolTip(Text);
}

void TTrayIcon::setContextMenu(QMenu* NewMenu) {
    Menu = NewMenu;
    if (Item) Item->SetMenu(NewMenu);
    if (Embedded) Embedded->setContextMenu(NewMenu);
}

QMenu* TTrayIcon::contextMenu() const {
    return Menu;
}

void TTrayIcon::setVisible(bool Visible) {
    Shown = Visible;
    Update();
}

void TTrayIcon::showMessage(const QString& Title, const QString& Text) {
    // While the icon is a StatusNotifierItem, Embedded is null or hidden and the message is
    // dropped.
    if (Embedded && Embedded->isVisible())
        Embedded->showMessage(Title, Text, QSystemTrayIcon::Warning);
}

bool TTrayIcon::OnStatusNotifierTray() const {
    return Item && Item->Registered();
}

bool TTrayIcon::WatcherPresent() const {
    if (!Item) return false;
    const QDBusConnectionInterface* Bus = QDBusConnection::sessionBus().interface();
    // A failed bus call gives a default value of false, so it counts as no watcher.
    return Bus != nullptr && Bus->isServiceRegistered(kWatcherService).value();
}

void TTrayIcon::Update() {
    if (Shown && WatcherPresent()) {
        ShowEmbedded(false);
        // Also when already registered: a watcher that restarted knows nothing of the item.
        Item->Register();
        return;
    }
    // Reached when the icon is hidden or no watcher is there; with Shown false, both carriers are
    // taken down.
    if (Item) Item->Unregister();
    ShowEmbedded(Shown);
}

void TTrayIcon::ShowEmbedded(bool Visible) {
    // A Wayland session has no XEmbed tray: only a StatusNotifier one shows the icon there, and a
    // QSystemTrayIcon would only look for the X11 tray.
    if (OnWaylandSession()) return;
    if (!Visible) {
        if (Embedded) Embedded->hide();
        return;
    }
    // Made on first need and then kept: later calls only hide or show it, and the setters keep it
    // current.
    if (!Embedded) {
        Embedded = std::make_unique<QSystemTrayIcon>();
        Embedded->setIcon(Icon);
        Embedded->setToolTip(ToolTip);
        Embedded->setContextMenu(Menu);
    }
    Embedded->show();
}

}  // namespace nuvaro
