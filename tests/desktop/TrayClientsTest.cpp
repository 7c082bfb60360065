#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <chrono>
#include <fstream>
#include <thread>

#include "desktop/MenuFollower.h"
#include "desktop/SniFixture.h"

namespace nuvaro {
namespace {

using namespace std::chrono_literals;

// The lines dbusmenu_client.py last wrote.
std::vector<std::string> ClientMenu(const std::string& Path) {
    std::ifstream In(Path);
    std::vector<std::string> Lines;
    for (std::string Line; std::getline(In, Line);) Lines.push_back(Line);
    return Lines;
}

std::string Joined(const std::vector<std::string>& Lines) {
    std::string Text;
    for (const std::string& Line : Lines) Text += Line + "\n";
    return Text;
}

class TTrayClientsTest : public TStatusNotifierTest {
protected:
    // The shell with a satellite provider (its balance item appears during start-up) and fast
    // statistics ticks over a ./client.log that only the test writes.
    void StartShellWithProvider() {
        TConfigOptions Options;
        Options.Log = "daemon.log";
        Options.Balance = std::string("  sat = PS\n  satlogin = ") + kSatLogin +
                          "\n  satpass = " + kSatPasswd + "\n";
        Extra["NUVARO_STATS_INTERVAL_MS"] = "300";
        StartShell(ConfigText(Options, ProxyPort), /*CreateClientLog=*/true, Extra);
    }

    // The shell's item once it is on the bus, and the bus name and path of its menu; false (with
    // the test failed) when either does not show.
    bool WaitMenu(std::string& Item, QString& Service, QString& Path) {
        Item = WaitShellItem();
        EXPECT_FALSE(Item.empty()) << Shell->Diagnostics();
        if (Item.empty()) return false;
        Service = QString::fromStdString(Item.substr(0, Item.find('/')));
        Path = Probe->MenuPath(Item);
        EXPECT_FALSE(Path.isEmpty());
        return !Path.isEmpty();
    }
};

// Trays that cache the menu (GNOME's, KDE's both ways, and libdbusmenu-glib's client of the GTK
// trays) show what --status shows after start-up, a server click and a statistics tick. They read
// the menu as soon as the item appears, while "Sat Balance" is still hidden. The one that reads a
// level at a time opens no submenu, and still shows their items.
TEST_P(TTrayClientsTest, CachingTraysShowTheMenuAsTheShellHasIt) {
    StartHost();
    StartShellWithProvider();
    std::string Item;
    QString Service;
    QString Path;
    if (!WaitMenu(Item, Service, Path)) return;

    TMenuFollower Gnome(Bus->Address(), Service, Path, TMenuFollower::EStyle::Gnome);
    TMenuFollower Kde(Bus->Address(), Service, Path, TMenuFollower::EStyle::Kde);
    TMenuFollower Levels(Bus->Address(), Service, Path, TMenuFollower::EStyle::Levels);
    const std::string Dump = RunDir() + "/dbusmenu-client.txt";
    const std::string ClientErr = RunDir() + "/dbusmenu-client.err";
    TProcess Client({{"/usr/bin/python3", NUVARO_DBUSMENU_CLIENT, Service.toStdString(),
                      Path.toStdString(), Dump},
                     InheritedEnv({{"DBUS_SESSION_BUS_ADDRESS", Bus->Address()}}),
                     "",
                     "",
                     ClientErr});

    // Every client ends with the menu that --status shows, once it is what Ready says.
    const auto ExpectClientsShow = [&](const char* Step,
                                       const std::function<bool(const TStatus&)>& Ready) {
        TStatus Status;
        ASSERT_TRUE(Shell->WaitStatus(Ready, Status, 60s)) << Step << "\n" << Status.Raw;
        const std::vector<std::string> Expected = StatusMenu(Status);
        std::vector<std::string> Seen;
        EXPECT_TRUE(WaitUntil([&] { return (Seen = TrayMenu(Gnome.Menu())) == Expected; }, 20s))
            << Step << ": the GNOME way shows\n"
            << Joined(Seen) << "instead of\n"
            << Joined(Expected);
        EXPECT_TRUE(WaitUntil([&] { return (Seen = TrayMenu(Kde.Menu())) == Expected; }, 20s))
            << Step << ": the KDE way shows\n"
            << Joined(Seen) << "instead of\n"
            << Joined(Expected);
        EXPECT_TRUE(WaitUntil([&] { return (Seen = TrayMenu(Levels.Menu())) == Expected; }, 20s))
            << Step << ": the KDE way a level at a time shows\n"
            << Joined(Seen) << "instead of\n"
            << Joined(Expected);
        EXPECT_TRUE(WaitUntil([&] { return (Seen = ClientMenu(Dump)) == Expected; }, 20s))
            << Step << ": libdbusmenu-glib shows\n"
            << Joined(Seen) << "instead of\n"
            << Joined(Expected) << ReadFile(ClientErr);
    };

    ExpectClientsShow("start-up", [](const TStatus& S) {
        return S.Caption("SatBalance0001") == "Sat Balance: 42.10" && !S.Hidden("SatBalance0001") &&
               S.Caption("Balance0001") == kBalanceCaption && S.Tray == "RunningIcon";
    });

    const TStatus Clicked = Shell->Click("USAserver1");
    ASSERT_TRUE(Clicked.Checked("USAserver1")) << Clicked.Raw;
    ExpectClientsShow("a server click", [](const TStatus& S) {
        return S.Checked("USAserver1") && !S.Checked("EuropeServer1");
    });

    AppendFile(Shell->PathOf("client.log"),
               "[" + LogDate(0) + " 10:00:00] ACCT: a:b:2048:147:3000:1500\n");
    ExpectClientsShow("a statistics tick", [](const TStatus& S) {
        return S.Caption("CompressedOut1") == "Compressed Out: 147";
    });

    EXPECT_EQ(ReadFile(ClientErr).find("WARNING"), std::string::npos) << ReadFile(ClientErr);
}

// KDE's tray places a submenu when it opens it, with the items it has by then: it must have read
// them all before, one level at a time, without opening any; opening one then needs no update. A
// careless tray that reads the root's level again on every LayoutUpdated is not told forever.
TEST_P(TTrayClientsTest, ATrayReadingALevelAtATimeHasEverySubmenuBeforeItOpens) {
    StartHost();
    StartShellHere();
    std::string Item;
    QString Service;
    QString Path;
    if (!WaitMenu(Item, Service, Path)) return;
    TMenuFollower Levels(Bus->Address(), Service, Path, TMenuFollower::EStyle::Levels);
    TMenuFollower Careless(Bus->Address(), Service, Path, TMenuFollower::EStyle::RootLevel);

    TStatus Status;
    ASSERT_TRUE(Shell->WaitStatus(
        [](const TStatus& S) {
            return S.Caption("Balance0001") == kBalanceCaption && S.Tray == "RunningIcon";
        },
        Status, 60s))
        << Status.Raw;
    const std::vector<std::string> Expected = StatusMenu(Status);
    std::vector<std::string> Seen;
    EXPECT_TRUE(WaitUntil([&] { return (Seen = TrayMenu(Levels.Menu())) == Expected; }, 20s))
        << Joined(Seen) << "instead of\n"
        << Joined(Expected);

    QList<int> Menus{0};
    const std::vector<TMenuNode> Whole = Probe->Menu(Item);
    for (const TMenuNode* Node : Flatten(Whole))
        if (!Node->Children.empty()) Menus.append(Node->Id);
    ASSERT_GT(Menus.size(), 1) << "the menu has submenus";
    for (int Id : Menus) {
        const QDBusMessage Reply = Probe->CallMenu(Item, "AboutToShow", {Id});
        ASSERT_EQ(Reply.type(), QDBusMessage::ReplyMessage) << Reply.errorMessage().toStdString();
        EXPECT_FALSE(Reply.arguments().value(0).toBool()) << "menu " << Id << " needs no update";
    }
    const QDBusMessage Group =
        Probe->CallMenu(Item, "AboutToShowGroup", {QVariant::fromValue(Menus)});
    ASSERT_EQ(Group.type(), QDBusMessage::ReplyMessage) << Group.errorMessage().toStdString();
    ASSERT_EQ(Group.arguments().size(), 2);
    EXPECT_TRUE(qdbus_cast<QList<int>>(Group.arguments().at(0)).isEmpty()) << "none needs one";
    EXPECT_TRUE(qdbus_cast<QList<int>>(Group.arguments().at(1)).isEmpty()) << "all are known";

    // Quiet: a whole second without a layout read by either tray; a tray told forever never is.
    const auto Quiet = [&] {
        const int Before = Levels.Reads() + Careless.Reads();
        const auto Until = std::chrono::steady_clock::now() + 1s;
        while (std::chrono::steady_clock::now() < Until) {
            Levels.Menu();
            Careless.Menu();
            std::this_thread::sleep_for(20ms);
        }
        return Levels.Reads() + Careless.Reads() == Before;
    };
    EXPECT_TRUE(WaitUntil(Quiet, 20s)) << "still reading after " << Careless.Reads() << " reads";
    EXPECT_EQ(TrayMenu(Levels.Menu()), Expected);
}

// Calls a tray or any other process on the bus may make: unknown ids get an error reply, the root
// answers like an item, and the shell lives on.
struct TCallCase {
    const char* Method;
    QVariantList Arguments;
    bool Error;
};

TEST_P(TTrayClientsTest, UnknownIdsGetErrorsAndTheRootAnswers) {
    StartHost();
    StartShellHere();
    const std::string Item = WaitShellItem();
    ASSERT_FALSE(Item.empty()) << Shell->Diagnostics();
    const QVariant NoEvent = QVariant::fromValue(QDBusVariant(QString()));
    const TCallCase Cases[] = {
        {"GetLayout", {9999, -1, QStringList()}, true},
        {"GetLayout", {-1, -1, QStringList()}, true},
        {"GetLayout", {2147483647, -1, QStringList()}, true},
        {"GetLayout", {0, 0, QStringList()}, false},
        {"GetProperty", {9999, QString("label")}, true},
        {"GetProperty", {1, QString("no-such-property")}, true},
        {"GetProperty", {0, QString("children-display")}, false},
        {"Event", {9999, QString("clicked"), NoEvent, 0u}, true},
        {"Event", {0, QString("opened"), NoEvent, 0u}, false},
        {"AboutToShow", {9999}, true},
        {"AboutToShow", {0}, false},
        {"AboutToShow", {1}, false},
    };
    for (const TCallCase& Case : Cases) {
        const QDBusMessage Reply = Probe->CallMenu(Item, Case.Method, Case.Arguments);
        const bool Error = Reply.type() == QDBusMessage::ErrorMessage;
        EXPECT_EQ(Error, Case.Error) << Case.Method << " " << Case.Arguments.first().toInt() << ": "
                                     << Reply.errorMessage().toStdString();
        if (Case.Error) {
            EXPECT_EQ(Reply.errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
        }
        if (std::string(Case.Method) == "AboutToShow" && !Error) {
            EXPECT_FALSE(Reply.arguments().value(0).toBool()) << "the layout never changes";
        }
    }

    const QDBusMessage Group = Probe->CallMenu(
        Item, "GetGroupProperties", {QVariant::fromValue(QList<int>{0, 9999}), QStringList()});
    ASSERT_EQ(Group.type(), QDBusMessage::ReplyMessage) << Group.errorMessage().toStdString();
    const QDBusArgument Arg = qvariant_cast<QDBusArgument>(Group.arguments().at(0));
    std::vector<int> Ids;
    Arg.beginArray();
    while (!Arg.atEnd()) {
        int Id = -1;
        QVariantMap Properties;
        Arg.beginStructure();
        Arg >> Id >> Properties;
        Arg.endStructure();
        Ids.push_back(Id);
        if (Id == 0) {
            EXPECT_EQ(Properties.value("children-display"), "submenu");
        }
    }
    Arg.endArray();
    EXPECT_EQ(Ids, std::vector<int>{0});

    EXPECT_TRUE(Shell->Process().Running()) << "the shell died";
    EXPECT_FALSE(Shell->Status().Items.empty());
}

// The window of the program named AppId in sway's tree, an empty object when there is none.
QJsonObject WindowOf(const QJsonObject& Node, const QString& AppId) {
    if (Node.value("app_id").toString() == AppId) return Node;
    for (const char* Kids : {"nodes", "floating_nodes"})
        for (const QJsonValue& Kid : Node.value(Kids).toArray()) {
            const QJsonObject Found = WindowOf(Kid.toObject(), AppId);
            if (!Found.isEmpty()) return Found;
        }
    return {};
}

// swaybar draws no dbusmenu of its own: it asks the item to open its menu. On a tiling compositor
// that menu floats at its natural size instead of being tiled over the whole workspace.
using TSwayBarTest = TTrayClientsTest;

TEST_P(TSwayBarTest, ContextMenuFloatsAtItsNaturalSize) {
    StartHost();
    StartShellHere();
    const std::string Item = WaitShellItem();
    ASSERT_FALSE(Item.empty()) << Shell->Diagnostics();
    const QDBusMessage Reply = Probe->CallItem(Item, "ContextMenu", {640, 10});
    ASSERT_EQ(Reply.type(), QDBusMessage::ReplyMessage) << Reply.errorMessage().toStdString();

    QJsonObject Menu;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto Tree = QJsonDocument::fromJson(QByteArray::fromStdString(Sway->Tree()));
            // The program's windows are named by its desktop entry, which the desktop's
            // launcher and task list match them with.
            Menu = WindowOf(Tree.object(), "nuvaro-shell");
            return !Menu.isEmpty();
        },
        20s))
        << "no menu window appeared\n"
        << Sway->Tree();
    EXPECT_EQ(Menu.value("type").toString().toStdString(), "floating_con")
        << QJsonDocument(Menu).toJson().toStdString();
    const QJsonObject Rect = Menu.value("rect").toObject();
    EXPECT_GT(Rect.value("width").toInt(), 50);
    EXPECT_LT(Rect.value("width").toInt(), 400) << "the workspace is 1280 wide";
    EXPECT_GT(Rect.value("height").toInt(), 50);
    EXPECT_LT(Rect.value("height").toInt(), 500) << "the workspace is 800 high";
    EXPECT_TRUE(Shell->Process().Running());
}

INSTANTIATE_TEST_SUITE_P(Compositors, TSwayBarTest, ::testing::Values("sway"),
                         [](const auto& Info) { return std::string(Info.param); });

INSTANTIATE_TEST_SUITE_P(Platforms, TTrayClientsTest, ::testing::Values("x11"),
                         [](const auto& Info) { return std::string(Info.param); });

}  // namespace
}  // namespace nuvaro
