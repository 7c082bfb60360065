#pragma once

#include <QByteArray>
#include <QDBusMessage>
#include <QImage>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <string>
#include <vector>

namespace nuvaro {

// One node of a dbusmenu layout as the tray reads it.
struct TMenuNode {
    int Id = 0;
    std::string Label;  // with the protocol's "_" markers taken out
    bool Separator = false;
    int ToggleState = -1;
    bool Visible = true;
    bool Enabled = true;
    std::vector<TMenuNode> Children;
};

// One picture as an item offers it (iiay), before any check of its size.
struct TOfferedPicture {
    int Width = 0;
    int Height = 0;
    QByteArray Pixels;
};

// What a StatusNotifier tray sees of an item, read over its own connection to the bus.
class TTrayProbe {
public:
    explicit TTrayProbe(const std::string& BusAddress);
    TTrayProbe(const TTrayProbe&) = delete;
    TTrayProbe& operator=(const TTrayProbe&) = delete;
    ~TTrayProbe();

    // True when a watcher answers and a host has registered with it.
    bool HostRegistered() const;
    // The watcher's RegisteredStatusNotifierItems ("busname/path"); empty when there is no watcher.
    std::vector<std::string> Items() const;

    // Properties of the item Item ("busname/path"); nullopt when it cannot be read.
    std::optional<QString> Text(const std::string& Item, const char* Property) const;
    // The tooltip's title.
    std::optional<QString> ToolTip(const std::string& Item) const;
    // The IconPixmap picture of that width, a null image when there is none.
    QImage Picture(const std::string& Item, int Size) const;
    // Every picture of one of the item's picture properties (IconPixmap, AttentionIconPixmap,
    // OverlayIconPixmap, or the icon of ToolTip) as it came; nullopt when it cannot be read.
    std::optional<std::vector<TOfferedPicture>> Offered(const std::string& Item,
                                                        const char* Property) const;

    // The whole menu as GetLayout gives it; the root's children.
    std::vector<TMenuNode> Menu(const std::string& Item) const;
    // Sends the dbusmenu event "clicked" for the item Id; true when the call was answered.
    bool Click(const std::string& Item, int Id) const;
    // Calls Method of the item's com.canonical.dbusmenu object; the reply or error as it came.
    QDBusMessage CallMenu(const std::string& Item, const QString& Method,
                          const QVariantList& Arguments) const;
    // Calls Method of the item's org.kde.StatusNotifierItem object; the reply or error as it came.
    QDBusMessage CallItem(const std::string& Item, const QString& Method,
                          const QVariantList& Arguments) const;
    // The object path of the item's menu; empty when it cannot be read.
    QString MenuPath(const std::string& Item) const;

private:
    QString Connection_;
};

// A node from a dbusmenu item's properties, the protocol's defaults where one is not said.
TMenuNode NodeFrom(int Id, const QVariantMap& Properties);

// Every node below Nodes, each submenu's items right after it (the order of --status).
std::vector<const TMenuNode*> Flatten(const std::vector<TMenuNode>& Nodes);

}  // namespace nuvaro
