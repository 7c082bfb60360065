/*
 * Passes the icon's state on to a single QSystemTrayIcon that lives as long as the object, so
 * there is no tray to choose and no pointer to test before a call. The setters also store each
 * value in the object's own fields, which the getters read.
 */
#include <QMenu>
#include <QSystemTrayIcon>

#include "tray/TrayIcon.h"

namespace nuvaro {

// The notification area: Qt's tray icon, which adds itself again when Explorer restarts.
struct TTrayIcon::TPlatform {
    QSystemTrayIcon Icon;
};

TTrayIcon::TTrayIcon(const QString& /*Id*/, const QString& /*Title*/, QObject* Parent)
    : QObject(Parent), Platform(std::make_unique<TPlatform>()) {}

TTrayIcon::~TTrayIcon() = default;

void TTrayIcon::setIcon(const QIcon& NewIcon) {
    // This Icon is the stored QIcon; Platform->Icon is the tray icon that displays it.
    Icon = NewIcon;
    Platform->Icon.setIcon(Icon);
}

void TTrayIcon::setToolTip(const QString& Text) {
    ToolTip = Text;
    Platform->Icon.setToolTip(Text);
}

void TTrayIcon::setContextMenu(QMenu* NewMenu) {
    Menu = NewMenu;
    Platform->Icon.setContextMenu(NewMenu);
}

QMenu* TTrayIcon::contextMenu() const {
    return Menu;
}

void TTrayIcon::setVisible(bool Visible) {
    Shown = Visible;
    Platform->Icon.setVisible(Visible);
}

void TTrayIcon::showMessage(const QString& Title, const QString& Text) {
    // A message sent while the icon is hidden is dropped, not queued.
    if (Platform->Icon.isVisible())
        Platform->Icon.showMessage(Title, Text, QSystemTrayIcon::Warning);
}

bool TTrayIcon::OnStatusNotifierTray() const {
    return false;
}

}  // namespace nuvaro
