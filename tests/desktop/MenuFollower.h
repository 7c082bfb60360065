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

// A tray that caches the menu as the desktops' trays do: it reads the whole layout once, then only
// follows the signals. ItemsPropertiesUpdated sets and resets properties in its cache. On
// LayoutUpdated the GNOME way (the AppIndicator extension) re-reads only each item's type and
// children-display and takes full properties only for ids it has not seen; the KDE way re-reads
// the layout but keeps a cached property that the answer leaves out.
class TMenuFollower : public QObject {
    Q_OBJECT

public:
    enum class EStyle { Gnome, Kde };

    TMenuFollower(const std::string& BusAddress, const QString& Service, const QString& Path,
                  EStyle Style);
    ~TMenuFollower() override;

    // The menu as this tray would show it, after the signals that have arrived.
    std::vector<TMenuNode> Menu();

private slots:
    void PropertiesUpdated(const QDBusMessage& Signal);
    void LayoutUpdated(const QDBusMessage& Signal);

private:
    void ReadLayout(const QStringList& Names);
    QDBusMessage Call(const QString& Method, const QVariantList& Arguments) const;
    TMenuNode Build(int Id) const;

    QString Connection;
    QString Service;
    QString Path;
    EStyle Style;
    std::map<int, QVariantMap> Cache;
    std::map<int, std::vector<int>> Children;
};

}  // namespace nuvaro
