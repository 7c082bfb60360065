#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <map>
#include <string>
#include <vector>

#include "desktop/TrayProbe.h"

namespace nuvaro {

// A tray that caches the menu as the desktops' trays do: it reads the layout once, then only
// follows the signals. ItemsPropertiesUpdated sets and resets properties in its cache. On
// LayoutUpdated the GNOME way (the AppIndicator extension) re-reads only each item's type and
// children-display and takes full properties only for ids it has not seen; the KDE way re-reads
// the layout but keeps a cached property that the answer leaves out. The levels way (KDE's own
// tray) reads one level at a time: the root's at the start, on LayoutUpdated that of the item
// it names, and it never opens a menu. The root level way is a careless tray that reads only the
// root's level, at the start and again on every LayoutUpdated.
class TMenuFollower : public QObject {
    Q_OBJECT

public:
    enum class EStyle { Gnome, Kde, Levels, RootLevel };

    TMenuFollower(const std::string& BusAddress, const QString& Service, const QString& Path,
                  EStyle Style);
    ~TMenuFollower() override;

    // The menu as this tray would show it, after the signals that have arrived.
    std::vector<TMenuNode> Menu();
    // How many layouts it has asked for so far.
    int Reads() const { return LayoutReads; }

private slots:
    void PropertiesUpdated(const QDBusMessage& Signal);
    void LayoutUpdated(const QDBusMessage& Signal);

private:
    void ReadLayout(const QStringList& Names);
    // The layout of Parent one level deep: its children, and theirs as far as already known.
    void ReadLevel(int Parent);
    QDBusMessage Call(const QString& Method, const QVariantList& Arguments) const;
    TMenuNode Build(int Id) const;

    QString Connection;
    QString Service;
    QString Path;
    EStyle Style;
    std::map<int, QVariantMap> Cache;
    std::map<int, std::vector<int>> Children;
    int LayoutReads = 0;
};

}  // namespace nuvaro
