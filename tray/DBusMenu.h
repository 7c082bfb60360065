#pragma once

#include <QDBusContext>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include "tray/DBusTypes.h"

class QAction;
class QMenu;

namespace nuvaro {

// A QMenu exported as com.canonical.dbusmenu: the tray shows it, and a click there triggers the
// action as a click in the menu would. The menu's items are taken when it is set: the shell's menu
// never gains or loses items, so LayoutUpdated is sent only then.
//
// Trays cache what they read. GNOME's re-reads only the structure on LayoutUpdated, KDE's keeps a
// cached property that a later layout omits. So every item's properties are always sent in full
// (visible and enabled included), and each change of a label, mark, visibility or enabled state
// reaches the tray as ItemsPropertiesUpdated with the properties that changed.
//
// KDE's tray reads one level at a time and fills a submenu only once it opens, after placing it
// as if empty: at the screen's right edge the filled submenu then runs off it. So a caller whose
// layout stopped above a submenu gets a LayoutUpdated for that submenu right after the answer,
// on which it reads the submenu before anyone opens it; each caller once per submenu, so that a
// tray that answers LayoutUpdated by reading the root again is not told forever.
class TDBusMenu : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ Version)
    Q_PROPERTY(QString TextDirection READ TextDirection)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(QStringList IconThemePath READ IconThemePath)

public:
    explicit TDBusMenu(QObject* Parent = nullptr);

    void SetMenu(QMenu* Menu);

    uint Version() const { return 3; }
    QString TextDirection() const { return QStringLiteral("ltr"); }
    QString Status() const { return QStringLiteral("normal"); }
    QStringList IconThemePath() const { return {}; }

    // The properties of item Id (0 is the root) as the protocol names them; only those in Names
    // unless Names is empty.
    QVariantMap Properties(int Id, const QStringList& Names = {}) const;
    // True for the root and every item of the menu.
    bool Known(int Id) const { return Id == 0 || Items.contains(Id); }

public slots:
    uint GetLayout(int ParentId, int RecursionDepth, const QStringList& PropertyNames,
                   nuvaro::TDBusMenuLayout& Layout);
    QList<nuvaro::TDBusMenuItem> GetGroupProperties(const QList<int>& Ids,
                                                    const QStringList& PropertyNames);
    QDBusVariant GetProperty(int Id, const QString& Name);
    void Event(int Id, const QString& EventId, const QDBusVariant& Data, uint Timestamp);
    QList<int> EventGroup(const QList<nuvaro::TDBusMenuEvent>& Events);
    bool AboutToShow(int Id);
    QList<int> AboutToShowGroup(const QList<int>& Ids, QList<int>& IdErrors);

signals:
    void ItemsPropertiesUpdated(const QList<nuvaro::TDBusMenuItem>& Updated,
                                const QList<nuvaro::TDBusMenuItemKeys>& Removed);
    void LayoutUpdated(uint Revision, int Parent);
    void ItemActivationRequested(int Id, uint Timestamp);

private:
    void AddItems(QMenu* Menu);
    QMenu* MenuOf(int Id) const;
    // Unread, when given, gains each submenu in the layout whose items the depth left out.
    TDBusMenuLayout Layout(int Id, int Depth, const QStringList& Names,
                           QList<int>* Unread = nullptr) const;
    // Asks Caller, after the current answer, to read those of Submenus it was not asked to yet.
    void AskToRead(const QString& Caller, const QList<int>& Submenus);
    void Click(int Id);
    // Sends what changed since the last announcement; false when nothing did.
    bool AnnounceChanges();
    // Answers a D-Bus call about an unknown item with an error; false when Id is known.
    bool RejectUnknown(int Id);

    // Clicks asked for over D-Bus whose trigger has not run yet: they wait for the event loop.
    static constexpr int kMaxPendingClicks = 256;
    int PendingClicks = 0;
    QPointer<QMenu> Root;
    QHash<int, QAction*> Items;
    QHash<const QAction*, int> Ids;
    // Each item's properties as the tray was last told them.
    QHash<int, QVariantMap> Announced;
    uint Revision = 1;
    QTimer Changed;
    // The submenus each caller on the bus was asked to read; forgotten when it leaves the bus.
    QHash<QString, QSet<int>> AskedToRead;
    QDBusServiceWatcher Callers;
};

}  // namespace nuvaro
