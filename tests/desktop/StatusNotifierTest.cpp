#include <signal.h>
#include <sys/wait.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <filesystem>

#include "desktop/Session.h"
#include "desktop/TrayProbe.h"
#include "tray/TrayFixture.h"

namespace nuvaro {
namespace {

using namespace std::chrono_literals;

// How long a registration may take after the watcher appears: a safety net, not a measure.
constexpr auto kRegisterLimit = 20s;

// The picture a tray should get, drawn here from the same SVG file as the program's.
QImage Rendered(const char* Asset, int Size) {
    QSvgRenderer Renderer(QString(NUVARO_ASSETS_DIR) + "/" + Asset);
    QImage Image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    QPainter Painter(&Image);
    Renderer.render(&Painter);
    Painter.end();
    return Image.convertToFormat(QImage::Format_ARGB32);
}

// The menu as --status prints it: caption and flags of every item, in order.
std::vector<std::string> StatusMenu(const TStatus& Status) {
    std::vector<std::string> Lines;
    for (const TStatusItem& Item : Status.Items) {
        std::string Flags;
        for (const char* Flag : {"checked", "hidden", "disabled"})
            if (Item.Flags.count(Flag) > 0) Flags += std::string(Flags.empty() ? "" : ",") + Flag;
        Lines.push_back(Item.Caption + "\t" + (Flags.empty() ? "-" : Flags));
    }
    return Lines;
}

// The same lines from the menu a tray reads.
std::vector<std::string> TrayMenu(const std::vector<TMenuNode>& Menu) {
    std::vector<std::string> Lines;
    for (const TMenuNode* Node : Flatten(Menu)) {
        std::string Flags;
        if (Node->ToggleState == 1) Flags = "checked";
        if (!Node->Visible) Flags += std::string(Flags.empty() ? "" : ",") + "hidden";
        if (!Node->Enabled) Flags += std::string(Flags.empty() ? "" : ",") + "disabled";
        Lines.push_back((Node->Separator ? std::string("-") : Node->Label) + "\t" +
                        (Flags.empty() ? "-" : Flags));
    }
    return Lines;
}

// The shell on a StatusNotifier tray: a private session bus with the test's watcher and host, on
// Xvfb (without an XEmbed tray) or on a headless Wayland compositor.
class TStatusNotifierTest : public TTrayTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        for (const auto& [Name, Path] : {std::pair{"nuvaro_shell", TBuild::Shell()},
                                         std::pair{"nuvaro_daemon", TBuild::Daemon()},
                                         std::pair{"nuvaro_sites", TBuild::Sites()}})
            if (Path.empty()) GTEST_SKIP() << Name << " is not part of this build";
        std::filesystem::remove_all(RunDir());
        std::filesystem::create_directories(RunDir());
        Bus = std::make_unique<TSessionBus>(RunDir());
        Extra["DBUS_SESSION_BUS_ADDRESS"] = Bus->Address();
        if (std::string(GetParam()) == "wayland") {
            Weston = std::make_unique<TWeston>(RunDir());
            Extra["QT_QPA_PLATFORM"] = "wayland";
            Extra["WAYLAND_DISPLAY"] = Weston->Socket();
            Extra["DISPLAY"] = "";
        } else {
            Desktop = std::make_unique<TDesktop>(RunDir(), false);
            Extra["DISPLAY"] = Desktop->Env().at("DISPLAY");
        }
        Sites = std::make_unique<TSites>(RunDir(), kLogin, kPasswd, kBalance);
        ProxyPort = FreePort();
        Host = std::make_unique<TTrayHost>(Bus->Address(), RunDir());
        Probe = std::make_unique<TTrayProbe>(Bus->Address());
    }

    void TearDown() override {
        TTrayTest::TearDown();
        Probe.reset();
        Host.reset();
        Weston.reset();
        Bus.reset();
    }

    void StartHost() {
        Host->Start();
        ASSERT_TRUE(WaitUntil([&] { return Probe->HostRegistered(); }, 30s))
            << "the watcher and host did not come up";
    }

    void StartShellHere() {
        TConfigOptions Options;
        Options.Log = "daemon.log";  // the statistics stay off
        StartShell(ConfigText(Options, ProxyPort), false, Extra);
        ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();
    }

    // The shell's item as the watcher lists it (the bus is the test's: no one else registers);
    // empty until it has registered.
    std::string ShellItem() const {
        const std::vector<std::string> Items = Probe->Items();
        return Items.size() == 1 ? Items.front() : std::string();
    }

    std::string WaitShellItem() const {
        std::string Item;
        WaitUntil([&] { return !(Item = ShellItem()).empty(); }, kRegisterLimit);
        return Item;
    }

    // The dbusmenu id of the status item Name: the same place in the same order.
    int MenuId(const std::string& Item, const std::string& Name) const {
        const TStatus Status = Shell->Status();
        const std::vector<TMenuNode> Menu = Probe->Menu(Item);
        const auto Nodes = Flatten(Menu);
        for (size_t I = 0; I < Status.Items.size() && I < Nodes.size(); ++I)
            if (Status.Items[I].Name == Name) return Nodes[I]->Id;
        return -1;
    }

    TEnv Extra;
    std::unique_ptr<TSessionBus> Bus;
    std::unique_ptr<TWeston> Weston;
    std::unique_ptr<TTrayHost> Host;
    std::unique_ptr<TTrayProbe> Probe;
};

TEST_P(TStatusNotifierTest, ItemShowsTitleToolTipAndBothPictures) {
    StartHost();
    StartShellHere();
    const std::string Item = WaitShellItem();
    ASSERT_FALSE(Item.empty()) << "the item did not register\n" << Shell->Diagnostics();
    EXPECT_EQ(Probe->Text(Item, "Title"), QString("Nuvaro shell"));
    EXPECT_EQ(Probe->ToolTip(Item), QString("Nuvaro shell 0.6alfa"));

    TStatus Status;
    ASSERT_TRUE(
        Shell->WaitStatus([](const TStatus& S) { return S.Tray == "RunningIcon"; }, Status, 60s))
        << Status.Raw;
    const QImage RunningPicture = Rendered("nuvaro-shell-running.svg", 22);
    const QImage IdlePicture = Rendered("nuvaro-shell.svg", 22);
    ASSERT_NE(RunningPicture, IdlePicture);
    EXPECT_TRUE(WaitUntil([&] { return Probe->Picture(Item, 22) == RunningPicture; }, 30s));

    // The daemon ends by itself: the icon goes back to the idle picture.
    const std::vector<pid_t> Daemons = Shell->DaemonPids();
    ASSERT_EQ(Daemons.size(), 1u);
    kill(Daemons.front(), SIGKILL);
    ASSERT_TRUE(
        Shell->WaitStatus([](const TStatus& S) { return S.Tray == "IdleIcon"; }, Status, 60s));
    EXPECT_TRUE(WaitUntil([&] { return Probe->Picture(Item, 22) == IdlePicture; }, 30s));
}

TEST_P(TStatusNotifierTest, ExportedMenuEqualsStatusAndAClickMovesTheMark) {
    StartHost();
    StartShellHere();
    const std::string Item = WaitShellItem();
    ASSERT_FALSE(Item.empty()) << Shell->Diagnostics();

    TStatus Status = Shell->Status();
    ASSERT_TRUE(Status.Hidden("SatBalance0001"));
    ASSERT_TRUE(Status.Checked("EuropeServer1"));
    EXPECT_EQ(TrayMenu(Probe->Menu(Item)), StatusMenu(Status));

    const int Moscow = MenuId(Item, "Moscowserver1");
    ASSERT_GT(Moscow, 0);
    ASSERT_TRUE(Probe->Click(Item, Moscow));
    ASSERT_TRUE(Shell->WaitStatus(
        [](const TStatus& S) { return S.Checked("Moscowserver1") && !S.Checked("EuropeServer1"); },
        Status, 60s))
        << Status.Raw;
    std::vector<std::string> Menu;
    EXPECT_TRUE(WaitUntil(
        [&] { return (Menu = TrayMenu(Probe->Menu(Item))) == StatusMenu(Shell->Status()); }, 30s))
        << "the tray's menu did not follow the click";
}

TEST_P(TStatusNotifierTest, ItemReturnsWhenTheTrayRestarts) {
    StartHost();
    StartShellHere();
    ASSERT_FALSE(WaitShellItem().empty()) << Shell->Diagnostics();

    Host->Stop();
    ASSERT_TRUE(WaitUntil([&] { return Probe->Items().empty(); }, 30s));
    Host->Start();
    const std::string Item = WaitShellItem();
    ASSERT_FALSE(Item.empty()) << "the item did not come back\n" << Shell->Diagnostics();
    EXPECT_EQ(Probe->Text(Item, "Title"), QString("Nuvaro shell"));
    EXPECT_FALSE(Probe->Menu(Item).empty());
}

TEST_P(TStatusNotifierTest, TrayThatAppearsAfterTheShellGetsTheItem) {
    StartShellHere();
    EXPECT_TRUE(Probe->Items().empty());
    StartHost();
    const std::string Item = WaitShellItem();
    ASSERT_FALSE(Item.empty()) << "a late tray did not get the item\n" << Shell->Diagnostics();
    EXPECT_EQ(Probe->Text(Item, "Title"), QString("Nuvaro shell"));
    EXPECT_EQ(TrayMenu(Probe->Menu(Item)), StatusMenu(Shell->Status()));
}

TEST_P(TStatusNotifierTest, ShutDownThroughTheTrayEndsTheShell) {
    StartHost();
    StartShellHere();
    const std::string Item = WaitShellItem();
    ASSERT_FALSE(Item.empty()) << Shell->Diagnostics();
    ASSERT_TRUE(WaitUntil([&] { return Shell->DaemonPids().size() == 1; }, 30s));
    const pid_t Daemon = Shell->DaemonPids().front();

    ASSERT_TRUE(Probe->Click(Item, MenuId(Item, "ShutDown1")));
    ASSERT_TRUE(Shell->Process().WaitExit(30s)) << "the shell did not end";
    EXPECT_TRUE(WIFEXITED(Shell->Process().Status()));
    EXPECT_EQ(WEXITSTATUS(Shell->Process().Status()), 0);
    EXPECT_FALSE(ProcessAlive(Daemon));
    EXPECT_TRUE(WaitUntil([&] { return Probe->Items().empty(); }, 30s))
        << "the watcher still lists the item";
}

INSTANTIATE_TEST_SUITE_P(Platforms, TStatusNotifierTest, ::testing::Values("x11", "wayland"),
                         [](const auto& Info) { return std::string(Info.param); });

}  // namespace
}  // namespace nuvaro
