/*
 * Mirrors a com.canonical.dbusmenu menu in two tables, Cache with the properties and Children with
 * the child ids, and builds a tree from them on request. The constructor subscribes to the menu's
 * signals first and then reads, so a change during that read still arrives as a signal. Later
 * signals alter the tables through the slots, which Menu lets run by processing events. Cache is
 * never cleared, so properties outlive the layout that brought them.
 */
#include "desktop/MenuFollower.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusVariant>
#include <atomic>
#include <functional>

namespace nuvaro {

namespace {

const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");

// One (ia{sv}av) node: its id, properties and children, into the follower's tables.
using TVisit = std::function<void(int Id, const QVariantMap& Properties, std::vector<int> Kids)>;

// Each child is a variant with a further node inside, so the reading recurses and Visit runs for a
// node only after its whole subtree: a root 0 with children 1 and 2 is visited as 1, 2, 0.
int ReadLayoutNode(const QDBusArgument& Arg, const TVisit& Visit) {
    int Id = 0;
    QVariantMap Properties;
    std::vector<int> Kids;
    Arg.beginStructure();
    Arg >> Id >> Properties;
    Arg.beginArray();
    while (!Arg.atEnd()) {
        QDBusVariant Child;
        Arg >> Child;
        Kids.push_back(ReadLayoutNode(qvariant_cast<QDBusArgument>(Child.variant()), Visit));
    }
    Arg.endArray();
    Arg.endStructure();
    Visit(Id, Properties, std::move(Kids));
    return Id;
}

}  // namespace

TMenuFollower::TMenuFollower(const std::string& BusAddress, const QString& MenuService,
                             const QString& MenuPath, EStyle How)
    : Service(MenuService), Path(MenuPath), Style(How) {
    // QtDBus keeps one connection per name, so two followers with the same name would share one,
    // and the destructor of either would drop it for both.
    static std::atomic<int> Count{0};
    Connection = QStringLiteral("follower-%1").arg(++Count);
    QDBusConnection Bus =
        QDBusConnection::connectToBus(QString::fromStdString(BusAddress), Connection);
    Bus.connect(Service, Path, kMenuInterface, "ItemsPropertiesUpdated", this,
                SLOT(PropertiesUpdated(QDBusMessage)));
    Bus.connect(Service, Path, kMenuInterface, "LayoutUpdated", this,
                SLOT(LayoutUpdated(QDBusMessage)));
    if (Style == EStyle::Levels || Style == EStyle::RootLevel)
        ReadLevel(0);
    else
        ReadLayout({});
}

TMenuFollower::~TMenuFollower() {
    QDBusConnection::disconnectFromBus(Connection);
}

QDBusMessage TMenuFollower::Call(const QString& Method, const QVariantList& Arguments) const {
    QDBusMessage Message = QDBusMessage::createMethodCall(Service, Path, kMenuInterface, Method);
    Message.setArguments(Arguments);
    // Block waits without running the event loop, so no slot changes the tables in the middle of a
    // read. After 10 s without an answer an error message comes back, which the callers tell by
    // its type.
    return QDBusConnection(Connection).call(Message, QDBus::Block, 10000);
}

void TMenuFollower::ReadLayout(const QStringList& Names) {
    ++LayoutReads;
    const QDBusMessage Reply = Call("GetLayout", {0, -1, Names});
    if (Reply.type() != QDBusMessage::ReplyMessage || Reply.arguments().size() != 2) return;
    std::vector<int> Unseen;
    // Cleared only once a good answer is there, so a failed read leaves the old tree standing.
    Children.clear();
    ReadLayoutNode(qvariant_cast<QDBusArgument>(Reply.arguments().at(1)),
                   [&](int Id, const QVariantMap& Properties, std::vector<int> Kids) {
                       Children[Id] = std::move(Kids);
                       // Looked up before the loop below can make the entry. An unseen id needs
                       // the second query only if Names limited the answer; with no names every
                       // property was asked for already.
                       const bool Seen = Cache.count(Id) > 0;
                       if (!Seen && !Names.isEmpty()) Unseen.push_back(Id);
                       // Both styles keep what the answer leaves out.
                       for (auto Each = Properties.cbegin(); Each != Properties.cend(); ++Each)
                           Cache[Id].insert(Each.key(), Each.value());
                   });
    if (Unseen.empty()) return;
    QList<int> Ids(Unseen.begin(), Unseen.end());
    const QDBusMessage Group =
        Call("GetGroupProperties", {QVariant::fromValue(Ids), QStringList()});
    if (Group.type() != QDBusMessage::ReplyMessage || Group.arguments().isEmpty()) return;
    const QDBusArgument Arg = qvariant_cast<QDBusArgument>(Group.arguments().at(0));
    Arg.beginArray();
    while (!Arg.atEnd()) {
        int Id = 0;
        QVariantMap Properties;
        Arg.beginStructure();
        Arg >> Id >> Properties;
        Arg.endStructure();
        Cache[Id].insert(Properties);
    }
    Arg.endArray();
}

void TMenuFollower::ReadLevel(int Parent) {
    ++LayoutReads;
    const QDBusMessage Reply = Call("GetLayout", {Parent, 1, QStringList()});
    if (Reply.type() != QDBusMessage::ReplyMessage || Reply.arguments().size() != 2) return;
    ReadLayoutNode(qvariant_cast<QDBusArgument>(Reply.arguments().at(1)),
                   [&](int Id, const QVariantMap& Properties, std::vector<int> Kids) {
                       // A child's own children are not in a one-level answer.
                       if (Id == Parent) Children[Id] = std::move(Kids);
                       for (auto Each = Properties.cbegin(); Each != Properties.cend(); ++Each)
                           Cache[Id].insert(Each.key(), Each.value());
                   });
}

// Updates go in before removals, so a name in both lists ends up removed. An id that no layout has
// named yet gets an entry here too, and ReadLayout then counts it as seen.
void TMenuFollower::PropertiesUpdated(const QDBusMessage& Signal) {
    if (Signal.arguments().size() != 2) return;
    const QDBusArgument Updated = qvariant_cast<QDBusArgument>(Signal.arguments().at(0));
    Updated.beginArray();
    while (!Updated.atEnd()) {
        int Id = 0;
        QVariantMap Properties;
        Updated.beginStructure();
        Updated >> Id >> Properties;
        Updated.endStructure();
        Cache[Id].insert(Properties);
    }
    Updated.endArray();
    const QDBusArgument Removed = qvariant_cast<QDBusArgument>(Signal.arguments().at(1));
    Removed.beginArray();
    while (!Removed.atEnd()) {
        int Id = 0;
        QStringList Names;
        Removed.beginStructure();
        Removed >> Id >> Names;
        Removed.endStructure();
        for (const QString& Name : Names) Cache[Id].remove(Name);
    }
    Removed.endArray();
}

void TMenuFollower::LayoutUpdated(const QDBusMessage& Signal) {
    switch (Style) {
        case EStyle::Gnome:
            ReadLayout({"type", "children-display"});
            break;
        case EStyle::Kde:
            ReadLayout({});
            break;
        case EStyle::Levels:
            // The signal carries a revision and then the parent; a missing parent reads as 0, the
            // root.
            ReadLevel(Signal.arguments().value(1).toInt());
            break;
        case EStyle::RootLevel:
            ReadLevel(0);
            break;
    }
}

// An id without cached properties still gives a node, from an empty map, and one without an entry
// in Children gives a leaf.
TMenuNode TMenuFollower::Build(int Id) const {
    const auto Properties = Cache.find(Id);
    TMenuNode Node = NodeFrom(Id, Properties != Cache.end() ? Properties->second : QVariantMap());
    const auto Kids = Children.find(Id);
    if (Kids != Children.end())
        for (int Kid : Kids->second) Node.Children.push_back(Build(Kid));
    return Node;
}

std::vector<TMenuNode> TMenuFollower::Menu() {
    // Waiting signals run their slots here, and a LayoutUpdated may block on a new read, so the
    // tree is built only after this.
    QCoreApplication::processEvents();
    return Build(0).Children;
}

}  // namespace nuvaro
