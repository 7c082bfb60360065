#pragma once

#include <QDBusObjectPath>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include "tray/DBusMenu.h"
#include "tray/DBusTypes.h"

class QMenu;

namespace nuvaro {

// The tray icon as a StatusNotifierItem (org.kde.StatusNotifierItem) with its menu as
// com.canonical.dbusmenu, on the session bus under a name of its own. Register() announces it to
// the StatusNotifier watcher; the watcher drops it when the name goes (Unregister()).
class TStatusNotifierItem : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ Category)
    Q_PROPERTY(QString Id READ Id)
    Q_PROPERTY(QString Title READ Title)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(int WindowId READ WindowId)
    Q_PROPERTY(QString IconName READ IconName)
    Q_PROPERTY(QList<nuvaro::TDBusImage> IconPixmap READ IconPixmap)
    Q_PROPERTY(QString IconAccessibleDesc READ IconAccessibleDesc)
    Q_PROPERTY(QString OverlayIconName READ IconName)
    Q_PROPERTY(QList<nuvaro::TDBusImage> OverlayIconPixmap READ NoPixmap)
    Q_PROPERTY(QString AttentionIconName READ IconName)
    Q_PROPERTY(QList<nuvaro::TDBusImage> AttentionIconPixmap READ NoPixmap)
    Q_PROPERTY(QString AttentionMovieName READ IconName)
    // The item never asks for attention: that picture is the icon's, and so is its description.
    Q_PROPERTY(QString AttentionAccessibleDesc READ IconAccessibleDesc)
    Q_PROPERTY(nuvaro::TDBusToolTip ToolTip READ ToolTip)
    Q_PROPERTY(bool ItemIsMenu READ ItemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ Menu)

public:
    TStatusNotifierItem(QString Id, QString Title, QObject* Parent = nullptr);
    ~TStatusNotifierItem() override;

    void SetIcon(const QIcon& Icon);
    void SetToolTip(const QString& Text);
    void SetMenu(QMenu* Menu);

    // Takes the bus name, exports the objects and asks the watcher to show the item; a watcher
    // that comes back later is asked again by calling this again.
    void Register();
    // Gives the bus name and the objects up: the watcher forgets the item.
    void Unregister();
    bool Registered() const { return Exported; }
    const QString& ServiceName() const { return Service; }

    QString Category() const { return QStringLiteral("ApplicationStatus"); }
    QString Id() const { return ItemId; }
    QString Title() const { return ItemTitle; }
    QString Status() const { return QStringLiteral("Active"); }
    int WindowId() const { return 0; }
    QString IconName() const { return {}; }
    TDBusImageList IconPixmap() const { return Pixmaps; }
    // What the icon shows, for screen readers, in the language installed when it is read.
    QString IconAccessibleDesc() const;
    TDBusImageList NoPixmap() const { return {}; }
    TDBusToolTip ToolTip() const { return {{}, {}, ToolTipText, {}}; }
    // False: a left click is the tray's to ignore; the menu opens on the right button.
    bool ItemIsMenu() const { return false; }
    QDBusObjectPath Menu() const;

public slots:
    void ContextMenu(int X, int Y);
    void Activate(int X, int Y);
    void SecondaryActivate(int X, int Y);
    void Scroll(int Delta, const QString& Orientation);

signals:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& Status);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QString ItemId;
    QString ItemTitle;
    QString Service;
    QString ToolTipText;
    TDBusImageList Pixmaps;
    bool ShowsRunning = false;
    QPointer<QMenu> PopupMenu;
    TDBusMenu MenuExport;
    bool Exported = false;
};

}  // namespace nuvaro
