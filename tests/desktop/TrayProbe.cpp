/*
 * Plays the tray's part on a given bus: it asks the watcher for the registered items, reads their
 * properties and pictures, and reads and clicks their menus. Each call blocks and goes through a
 * connection that is looked up by the probe's own name. An item's string is split into service and
 * path, Property fetches the value, and the Read functions unpack the D-Bus structures in wire
 * order. Menu calls need one step more, since the menu's path is itself a property of the item.
 * Failed reads come back as an empty value, while CallMenu and CallItem hand over the raw reply.
 */
#include "desktop/TrayProbe.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>
#include <QtEndian>
#include <atomic>
#include <string>
#include <utility>

namespace nuvaro {

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");

struct TAddress {
    QString Service;
    QString Path;
};

// Cuts at the first slash, which stays with the path: ":1.42/Some/Path" gives ":1.42" and
// "/Some/Path". A string without a slash is a bare bus name and gets the usual item path.
TAddress Split(const std::string& Item) {
    const QString Text = QString::fromStdString(Item);
    const auto Slash = Text.indexOf('/');
    if (Slash < 0) return {Text, QStringLiteral("/StatusNotifierItem")};
    return {Text.left(Slash), Text.mid(Slash)};
}

// dbusmenu's access-key markers: "__" is an underscore, a single "_" marks the next letter.
std::string Unmark(const QString& Label) {
    QString Out;
    for (qsizetype I = 0; I < Label.size(); ++I) {
        // Steps over the marker and copies what follows unseen, so the second "_" of a pair is not
        // taken for a marker: "_Quit" gives "Quit" and "a__b" gives "a_b". A lone "_" at the end
        // marks nothing and stays.
        if (Label[I] == '_' && I + 1 < Label.size()) ++I;
        Out += Label[I];
    }
    return Out.toStdString();
}

// A node is an id, its properties and an array of children, each child a variant around another
// such node, hence the recursion. Reading moves Arg forward although it is const, so the order of
// the reads has to match the wire.
TMenuNode ReadNode(const QDBusArgument& Arg) {
    int Id = 0;
    QVariantMap Properties;
    std::vector<TMenuNode> Children;
    Arg.beginStructure();
    Arg >> Id >> Properties;
    Arg.beginArray();
    while (!Arg.atEnd()) {
        QDBusVariant Child;
        Arg >> Child;
        Children.push_back(ReadNode(qvariant_cast<QDBusArgument>(Child.variant())));
    }
    Arg.endArray();
    Arg.endStructure();
    TMenuNode Node = NodeFrom(Id, Properties);
    Node.Children = std::move(Children);
    return Node;
}

// Starts where Arg stands and stops right after the array, so a caller inside a larger structure
// can read on. Sizes and bytes are kept as sent, even when they do not fit together, for the tests
// to judge.
std::vector<TOfferedPicture> ReadPictures(const QDBusArgument& Arg) {
    std::vector<TOfferedPicture> Pictures;
    Arg.beginArray();
    while (!Arg.atEnd()) {
        TOfferedPicture Picture;
        Arg.beginStructure();
        Arg >> Picture.Width >> Picture.Height >> Picture.Pixels;
        Arg.endStructure();
        Pictures.push_back(std::move(Picture));
    }
    Arg.endArray();
    return Pictures;
}

std::vector<QImage> ReadImages(const QDBusArgument& Arg) {
    std::vector<QImage> Images;
    for (const TOfferedPicture& Picture : ReadPictures(Arg)) {
        // The copy below trusts the size, so a picture with too few or too many bytes is left out
        // here; otherwise the loop could read past the end of Pixels.
        if (Picture.Width <= 0 || Picture.Height <= 0 ||
            Picture.Pixels.size() != qsizetype(Picture.Width) * Picture.Height * 4)
            continue;
        QImage Image(Picture.Width, Picture.Height, QImage::Format_ARGB32);
        const auto* In = reinterpret_cast<const uchar*>(Picture.Pixels.constData());
        for (int Y = 0; Y < Picture.Height; ++Y) {
            auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(Y));
            // The wire has each pixel as the bytes A, R, G, B: FF 10 20 30 becomes 0xFF102030,
            // which is QRgb's layout whatever the byte order of the machine.
            for (int X = 0; X < Picture.Width; ++X, In += 4) Line[X] = qFromBigEndian<quint32>(In);
        }
        Images.push_back(Image);
    }
    return Images;
}

}  // namespace

TMenuNode NodeFrom(int Id, const QVariantMap& Properties) {
    TMenuNode Node;
    Node.Id = Id;
    Node.Label = Unmark(Properties.value("label").toString());
    Node.Separator = Properties.value("type").toString() == "separator";
    // dbusmenu leaves out properties that have their default value, so a missing one must read as
    // that default: no toggle (-1), visible and enabled. Children stay empty for the caller to
    // fill.
    Node.ToggleState = Properties.value("toggle-state", -1).toInt();
    Node.Visible = Properties.value("visible", true).toBool();
    Node.Enabled = Properties.value("enabled", true).toBool();
    return Node;
}

TTrayProbe::TTrayProbe(const std::string& BusAddress) {
    // Qt keeps connection names for the whole process. Two probes with one name would share a
    // connection, and the first to be destroyed would take it from the other.
    static std::atomic<int> Count{0};
    Connection_ = QStringLiteral("probe-%1").arg(++Count);
    QDBusConnection::connectToBus(QString::fromStdString(BusAddress), Connection_);
}

TTrayProbe::~TTrayProbe() {
    QDBusConnection::disconnectFromBus(Connection_);
}

namespace {

// The value comes wrapped in a variant, which is taken off here. Simple types are then ready to
// use, while structures and arrays are still a QDBusArgument that the caller has to unpack. An
// error reply or no answer within 10 seconds gives nullopt.
std::optional<QVariant> Property(const QString& Connection, const TAddress& At,
                                 const QString& Interface, const QString& Name) {
    QDBusMessage Call = QDBusMessage::createMethodCall(At.Service, At.Path,
                                                       "org.freedesktop.DBus.Properties", "Get");
    Call << Interface << Name;
    const QDBusMessage Reply = QDBusConnection(Connection).call(Call, QDBus::Block, 10000);
    if (Reply.type() != QDBusMessage::ReplyMessage || Reply.arguments().isEmpty())
        return std::nullopt;
    return qvariant_cast<QDBusVariant>(Reply.arguments().first()).variant();
}

}  // namespace

// False also when there is no watcher to ask, so it can be polled while the tray starts.
bool TTrayProbe::HostRegistered() const {
    const auto Value = Property(Connection_, {kWatcher, "/StatusNotifierWatcher"}, kWatcher,
                                "IsStatusNotifierHostRegistered");
    return Value && Value->toBool();
}

std::vector<std::string> TTrayProbe::Items() const {
    const auto Value = Property(Connection_, {kWatcher, "/StatusNotifierWatcher"}, kWatcher,
                                "RegisteredStatusNotifierItems");
    std::vector<std::string> Items;
    if (!Value) return Items;
    for (const QString& Item : Value->toStringList()) Items.push_back(Item.toStdString());
    return Items;
}

// Nullopt means the read failed; a value that has no text form gives an empty string instead.
std::optional<QString> TTrayProbe::Text(const std::string& Item, const char* Name) const {
    const auto Value = Property(Connection_, Split(Item), kItemInterface, Name);
    if (!Value) return std::nullopt;
    return Value->toString();
}

std::optional<QString> TTrayProbe::ToolTip(const std::string& Item) const {
    const auto Value = Property(Connection_, Split(Item), kItemInterface, "ToolTip");
    if (!Value) return std::nullopt;
    const QDBusArgument Arg = qvariant_cast<QDBusArgument>(*Value);
    QString IconName;
    QString Title;
    QString Text;
    Arg.beginStructure();
    Arg >> IconName;
    // The pictures are not wanted, but they lie between the icon name and the title and must be
    // read to get past them.
    ReadImages(Arg);
    Arg >> Title >> Text;
    Arg.endStructure();
    return Title;
}

QImage TTrayProbe::Picture(const std::string& Item, int Size) const {
    const auto Value = Property(Connection_, Split(Item), kItemInterface, "IconPixmap");
    if (!Value) return {};
    // The first picture of that width wins, and the height is not compared. Without a match the
    // result is a null image.
    for (const QImage& Image : ReadImages(qvariant_cast<QDBusArgument>(*Value)))
        if (Image.width() == Size) return Image;
    return {};
}

std::optional<std::vector<TOfferedPicture>> TTrayProbe::Offered(const std::string& Item,
                                                                const char* Name) const {
    const auto Value = Property(Connection_, Split(Item), kItemInterface, Name);
    if (!Value) return std::nullopt;
    const QDBusArgument Arg = qvariant_cast<QDBusArgument>(*Value);
    // The tooltip has its pictures inside a structure, after the icon name; the other picture
    // properties are the bare array.
    if (std::string(Name) != "ToolTip") return ReadPictures(Arg);
    QString IconName;
    Arg.beginStructure();
    Arg >> IconName;
    std::vector<TOfferedPicture> Pictures = ReadPictures(Arg);
    QString Title;
    QString Text;
    Arg >> Title >> Text;
    Arg.endStructure();
    return Pictures;
}

std::vector<TMenuNode> TTrayProbe::Menu(const std::string& Item) const {
    const TAddress At = Split(Item);
    const auto MenuPath = Property(Connection_, At, kItemInterface, "Menu");
    if (!MenuPath) return {};
    QDBusMessage Call = QDBusMessage::createMethodCall(
        At.Service, qvariant_cast<QDBusObjectPath>(*MenuPath).path(), kMenuInterface, "GetLayout");
    // From the root (0), to any depth (-1), with all properties (an empty list).
    Call << 0 << -1 << QStringList();
    const QDBusMessage Reply = QDBusConnection(Connection_).call(Call, QDBus::Block, 10000);
    if (Reply.type() != QDBusMessage::ReplyMessage || Reply.arguments().size() != 2) return {};
    // The first argument is the layout's revision, the second the root node. The root is no
    // visible entry, so its children are the menu.
    return ReadNode(qvariant_cast<QDBusArgument>(Reply.arguments().at(1))).Children;
}

// True says that the shell answered the event, not that its effect is visible yet, so callers
// still wait for the status to change.
bool TTrayProbe::Click(const std::string& Item, int Id) const {
    const TAddress At = Split(Item);
    const auto MenuPath = Property(Connection_, At, kItemInterface, "Menu");
    if (!MenuPath) return false;
    QDBusMessage Call = QDBusMessage::createMethodCall(
        At.Service, qvariant_cast<QDBusObjectPath>(*MenuPath).path(), kMenuInterface, "Event");
    // The event's data is an empty string in a variant and its timestamp is 0. The u matters: the
    // method takes an unsigned number, and a plain 0 would be sent as a signed one.
    Call << Id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(QString())) << 0u;
    return QDBusConnection(Connection_).call(Call, QDBus::Block, 10000).type() ==
           QDBusMessage::ReplyMessage;
}

QString TTrayProbe::MenuPath(const std::string& Item) const {
    const auto Path = Property(Connection_, Split(Item), kItemInterface, "Menu");
    return Path ? qvariant_cast<QDBusObjectPath>(*Path).path() : QString();
}

// Returns errors as they come, so a test can check their names. The types of Arguments decide the
// signature that is sent, and the menu's path is read anew for each call.
QDBusMessage TTrayProbe::CallMenu(const std::string& Item, const QString& Method,
                                  const QVariantList& Arguments) const {
    QDBusMessage Call =
        QDBusMessage::createMethodCall(Split(Item).Service, MenuPath(Item), kMenuInterface, Method);
    Call.setArguments(Arguments);
    return QDBusConnection(Connection_).call(Call, QDBus::Block, 10000);
}

QDBusMessage TTrayProbe::CallItem(const std::string& Item, const QString& Method,
                                  const QVariantList& Arguments) const {
    const TAddress At = Split(Item);
    QDBusMessage Call = QDBusMessage::createMethodCall(At.Service, At.Path, kItemInterface, Method);
    Call.setArguments(Arguments);
    return QDBusConnection(Connection_).call(Call, QDBus::Block, 10000);
}

// Parents come before their children: A with B and C below it, then D, gives A, B, C, D. The
// pointers lead into Nodes, so the caller must keep that vector alive and unchanged while using
// them; a temporary would leave them dangling.
std::vector<const TMenuNode*> Flatten(const std::vector<TMenuNode>& Nodes) {
    std::vector<const TMenuNode*> All;
    for (const TMenuNode& Node : Nodes) {
        All.push_back(&Node);
        for (const TMenuNode* Below : Flatten(Node.Children)) All.push_back(Below);
    }
    return All;
}

}  // namespace nuvaro
