#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QMenu>
#include <QSystemTrayIcon>

#include "tray/StatusNotifierItem.h"
#include "tray/TrayIcon.h"
#include "tray/WaylandSession.h"

namespace nuvaro {

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

}  // namespace

// While a StatusNotifier watcher is on the session bus the icon is a StatusNotifierItem of our
// own; otherwise it is a QSystemTrayIcon (XEmbed on X11). The watcher is followed for the
// program's whole life: a tray that restarts or appears late gets the icon.
//
// Qt's own StatusNotifier support cannot do this: it picks D-Bus or XEmbed once per process, when
// the first QSystemTrayIcon is made, and names the item after the application. So the
// QSystemTrayIcon is only made while no watcher is there, and Qt then always picks XEmbed.
struct TTrayIcon::TPlatform {
    std::unique_ptr<TStatusNotifierItem> Item;
    std::unique_ptr<QDBusServiceWatcher> Watcher;
    std::unique_ptr<QSystemTrayIcon> Embedded;

    bool WatcherPresent() const {
        if (!Item) return false;
        const QDBusConnectionInterface* Bus = QDBusConnection::sessionBus().interface();
        return Bus != nullptr && Bus->isServiceRegistered(kWatcherService).value();
    }

    void Update(const TTrayIcon& Tray) {
        if (Tray.Shown && WatcherPresent()) {
            ShowEmbedded(Tray, false);
            // Also when already registered: a watcher that restarted knows nothing of the item.
            Item->Register();
            return;
        }
        if (Item) Item->Unregister();
        ShowEmbedded(Tray, Tray.Shown);
    }

    void ShowEmbedded(const TTrayIcon& Tray, bool Visible) {
        // A Wayland session has no XEmbed tray: only a StatusNotifier one shows the icon there,
        // and a QSystemTrayIcon would only look for the X11 tray.
        if (OnWaylandSession()) return;
        if (!Visible) {
            if (Embedded) Embedded->hide();
            return;
        }
        if (!Embedded) {
            Embedded = std::make_unique<QSystemTrayIcon>();
            Embedded->setIcon(Tray.Icon);
            Embedded->setToolTip(Tray.ToolTip);
            Embedded->setContextMenu(Tray.Menu);
        }
        Embedded->show();
    }
};

TTrayIcon::TTrayIcon(const QString& Id, const QString& Title, QObject* Parent)
    : QObject(Parent), Platform(std::make_unique<TPlatform>()) {
    QDBusConnection Bus = QDBusConnection::sessionBus();
    if (!Bus.isConnected()) return;
    Platform->Item = std::make_unique<TStatusNotifierItem>(Id, Title);
    Platform->Watcher = std::make_unique<QDBusServiceWatcher>(
        kWatcherService, Bus, QDBusServiceWatcher::WatchForOwnerChange);
    connect(Platform->Watcher.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this] { Platform->Update(*this); });
}

TTrayIcon::~TTrayIcon() = default;

void TTrayIcon::setIcon(const QIcon& NewIcon) {
    Icon = NewIcon;
    if (Platform->Item) Platform->Item->SetIcon(Icon);
    if (Platform->Embedded) Platform->Embedded->setIcon(Icon);
}

void TTrayIcon::setToolTip(const QString& Text) {
    ToolTip = Text;
    if (Platform->Item) Platform->Item->SetToolTip(Text);
    if (Platform->Embedded) Platform->Embedded->setToolTip(Text);
}

void TTrayIcon::setContextMenu(QMenu* NewMenu) {
    Menu = NewMenu;
    if (Platform->Item) Platform->Item->SetMenu(NewMenu);
    if (Platform->Embedded) Platform->Embedded->setContextMenu(NewMenu);
}

QMenu* TTrayIcon::contextMenu() const {
    return Menu;
}

void TTrayIcon::setVisible(bool Visible) {
    Shown = Visible;
    Platform->Update(*this);
}

void TTrayIcon::showMessage(const QString& Title, const QString& Text) {
    if (Platform->Embedded && Platform->Embedded->isVisible())
        Platform->Embedded->showMessage(Title, Text, QSystemTrayIcon::Warning);
}

bool TTrayIcon::OnStatusNotifierTray() const {
    return Platform->Item && Platform->Item->Registered();
}

}  // namespace nuvaro
