#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QMenu;

namespace nuvaro {

// The tray icon on whichever tray the desktop has, with the part of QSystemTrayIcon's interface
// the shell uses. How it reaches the tray is the platform's: a StatusNotifierItem or an XEmbed
// icon on Linux (TrayIconLinux.cpp), the notification area on Windows (TrayIconWindows.cpp).
class TTrayIcon : public QObject {
    Q_OBJECT

public:
    // Id and Title name the item on a StatusNotifier tray.
    TTrayIcon(const QString& Id, const QString& Title, QObject* Parent = nullptr);
    ~TTrayIcon() override;

    void setIcon(const QIcon& Icon);
    QIcon icon() const { return Icon; }
    void setToolTip(const QString& Text);
    QString toolTip() const { return ToolTip; }
    void setContextMenu(QMenu* Menu);
    QMenu* contextMenu() const;
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void setVisible(bool Visible);
    bool isVisible() const { return Shown; }

    // The tray's own balloon, where the tray has one (XEmbed, Windows); a StatusNotifier tray has
    // none.
    void showMessage(const QString& Title, const QString& Text);

    // True while the icon is shown as a StatusNotifierItem.
    bool OnStatusNotifierTray() const;

private:
    struct TPlatform;

    QIcon Icon;
    QString ToolTip;
    QPointer<QMenu> Menu;
    bool Shown = false;
    std::unique_ptr<TPlatform> Platform;
};

}  // namespace nuvaro
