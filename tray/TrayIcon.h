#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QDBusServiceWatcher;
class QMenu;
class QSystemTrayIcon;

namespace nuvaro {

class TStatusNotifierItem;

// The tray icon on whichever tray the desktop has, with the part of QSystemTrayIcon's interface
// the shell uses. While a StatusNotifier watcher is on the session bus the icon is a
// StatusNotifierItem of our own; otherwise it is a QSystemTrayIcon (XEmbed on X11). The watcher is
// followed for the program's whole life: a tray that restarts or appears late gets the icon.
//
// Qt's own StatusNotifier support cannot do this: it picks D-Bus or XEmbed once per process, when
// the first QSystemTrayIcon is made, and names the item after the application. So the
// QSystemTrayIcon is only made while no watcher is there, and Qt then always picks XEmbed.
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

    // True while the icon is shown as a StatusNotifierItem.
    bool OnStatusNotifierTray() const;

private:
    void Update();
    bool WatcherPresent() const;
    void ShowEmbedded(bool Visible);

    QIcon Icon;
    QString ToolTip;
    QPointer<QMenu> Menu;
    bool Shown = false;
    std::unique_ptr<TStatusNotifierItem> Item;
    std::unique_ptr<QDBusServiceWatcher> Watcher;
    std::unique_ptr<QSystemTrayIcon> Embedded;
};

}  // namespace nuvaro
