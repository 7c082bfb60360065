#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusVariant>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QIcon;

namespace nuvaro {

// The wire types of the StatusNotifierItem and com.canonical.dbusmenu interfaces.

// One picture of an icon: (iiay), ARGB32 pixels in network byte order.
struct TDBusImage {
    int Width = 0;
    int Height = 0;
    QByteArray Pixels;
};
using TDBusImageList = QList<TDBusImage>;

// A StatusNotifierItem tooltip: (sa(iiay)ss).
struct TDBusToolTip {
    QString IconName;
    TDBusImageList Images;
    QString Title;
    QString Text;
};

// A menu item and its children: (ia{sv}av), each child a variant holding the same structure.
struct TDBusMenuLayout {
    int Id = 0;
    QVariantMap Properties;
    QList<TDBusMenuLayout> Children;
};

// A menu item's properties: (ia{sv}).
struct TDBusMenuItem {
    int Id = 0;
    QVariantMap Properties;
};
using TDBusMenuItemList = QList<TDBusMenuItem>;

// Names of removed properties: (ias).
struct TDBusMenuItemKeys {
    int Id = 0;
    QStringList Names;
};
using TDBusMenuItemKeysList = QList<TDBusMenuItemKeys>;

// One event of EventGroup: (isvu).
struct TDBusMenuEvent {
    int Id = 0;
    QString EventId;
    QDBusVariant Data;
    uint Timestamp = 0;
};
using TDBusMenuEventList = QList<TDBusMenuEvent>;

// Every size the icon holds, as the tray protocol carries pictures.
TDBusImageList ToDBusImages(const QIcon& Icon);

// Makes the types above known to QtDBus; safe to call more than once.
void RegisterDBusTypes();

QDBusArgument& operator<<(QDBusArgument& Arg, const TDBusImage& Image);
const QDBusArgument& operator>>(const QDBusArgument& Arg, TDBusImage& Image);
QDBusArgument& operator<<(QDBusArgument& Arg, const TDBusToolTip& Tip);
const QDBusArgument& operator>>(const QDBusArgument& Arg, TDBusToolTip& Tip);
QDBusArgument& operator<<(QDBusArgument& Arg, const TDBusMenuLayout& Layout);
const QDBusArgument& operator>>(const QDBusArgument& Arg, TDBusMenuLayout& Layout);
QDBusArgument& operator<<(QDBusArgument& Arg, const TDBusMenuItem& Item);
const QDBusArgument& operator>>(const QDBusArgument& Arg, TDBusMenuItem& Item);
QDBusArgument& operator<<(QDBusArgument& Arg, const TDBusMenuItemKeys& Keys);
const QDBusArgument& operator>>(const QDBusArgument& Arg, TDBusMenuItemKeys& Keys);
QDBusArgument& operator<<(QDBusArgument& Arg, const TDBusMenuEvent& Event);
const QDBusArgument& operator>>(const QDBusArgument& Arg, TDBusMenuEvent& Event);

}  // namespace nuvaro

Q_DECLARE_METATYPE(nuvaro::TDBusImage)
Q_DECLARE_METATYPE(nuvaro::TDBusToolTip)
Q_DECLARE_METATYPE(nuvaro::TDBusMenuLayout)
Q_DECLARE_METATYPE(nuvaro::TDBusMenuItem)
Q_DECLARE_METATYPE(nuvaro::TDBusMenuItemKeys)
Q_DECLARE_METATYPE(nuvaro::TDBusMenuEvent)
