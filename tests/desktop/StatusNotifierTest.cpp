/*
 * Checks the shell's tray item from the tray's side of the bus: what Probe reads from the item is
 * compared with known texts, rendered icons and the status that Shell reports. Most tests start
 * the tray host, then the shell, and go on once WaitShellItem has found the item; one starts the
 * shell first on purpose. The bus may lag behind the shell's own status, so the tests first wait
 * for the status and then poll the item until it agrees. Each test runs once on "x11" and once on
 * "wayland".
 */
#include <signal.h>
#include <sys/wait.h>

#include <QImage>
#include <filesystem>
#include <string>

#include "desktop/RenderedIcon.h"
#include "desktop/SniFixture.h"

namespace nuvaro {
namespace {

using namespace std::chrono_literals;

// Both descriptions of the icon as a tray reads them, once they are Description.
bool Describes(const TTrayProbe& Probe, const std::string& Item, const char* Description) {
    // A property that does not read is an empty optional, which equals no string, so a failed read
    // counts as "not yet" and the caller's WaitUntil tries again.
    for (const char* Property : {"IconAccessibleDesc", "AttentionAccessibleDesc"})
        if (Probe.Text(Item, Property) != QString(Description)) return false;
    return true;
}

// Every picture the item offers has a size and the bytes of that size: a tray makes a pixmap of
// each, and an empty or short one is an error on the X server.
void ExpectEveryPictureDraws(const TTrayProbe& Probe, const std::string& Item) {
    for (const char* Property :
         {"IconPixmap", "AttentionIconPixmap", "OverlayIconPixmap", "ToolTip"}) {
        const auto Pictures = Probe.Offered(Item, Property);
        // An empty list is fine for the attention, overlay and tooltip pictures; a failed read is
        // not. ASSERT leaves just this helper, so the calling test goes on after the failure.
        ASSERT_TRUE(Pictures) << Property << " does not read";
        if (std::string(Property) == "IconPixmap") {
            EXPECT_FALSE(Pictures->empty());
        }
        for (const TOfferedPicture& Picture : *Pictures) {
            EXPECT_GT(Picture.Width, 0) << Property;
            EXPECT_GT(Picture.Height, 0) << Property;
            // Four bytes a pixel: a 22x22 picture needs 22 * 22 * 4 = 1936 bytes. The cast comes
            // first so that a huge size from the bus is not multiplied as int.
            EXPECT_EQ(Picture.Pixels.size(), qsizetype(Picture.Width) * Picture.Height * 4)
                << Property << " " << Picture.Width << "x" << Picture.Height;
        }
    }
}

TEST_P(TStatusNotifierTest, ItemShowsTitleToolTipAndBothPictures) {
    StartHost();
    StartShellHere();
    const std::string Item = WaitShellItem();
    ASSERT_FALSE(Item.empty()) << "the item did not register\n" << Shell->Diagnostics();
    EXPECT_EQ(Probe->Text(Item, "Title"), QString("Nuvaro shell"));
    const std::optional<QString> ToolTip = Probe->ToolTip(Item);
    ASSERT_TRUE(ToolTip);
    EXPECT_TRUE(ToolTip->startsWith("Nuvaro shell 0.6alfa\nToday: ")) << ToolTip->toStdString();

    TStatus Status;
    ASSERT_TRUE(
        Shell->WaitStatus([](const TStatus& S) { return S.Tray == "RunningIcon"; }, Status, 60s))
        << Status.Raw;
    const QImage RunningPicture = RenderedIcon("nuvaro-shell-running", 22);
    const QImage IdlePicture = RenderedIcon("nuvaro-shell", 22);
    // If both icons rendered alike, the picture checks below would pass without the item ever
    // changing its picture.
    ASSERT_NE(RunningPicture, IdlePicture);
    EXPECT_TRUE(WaitUntil([&] { return Probe->Picture(Item, 22) == RunningPicture; }, 30s));
    EXPECT_TRUE(WaitUntil([&] { return Describes(*Probe, Item, "Nuvaro: connected"); }, 30s))
        << Probe->Text(Item, "IconAccessibleDesc").value_or("(unreadable)").toStdString();
    ExpectEveryPictureDraws(*Probe, Item);

    // The daemon ends by itself: the icon goes back to the idle picture.
    const std::vector<pid_t> Daemons = Shell->DaemonPids();
    // Exactly one daemon, because front() on an empty list is undefined and a second one could
    // keep the shell connected after the kill.
    ASSERT_EQ(Daemons.size(), 1u);
    kill(Daemons.front(), SIGKILL);
    ASSERT_TRUE(
        Shell->WaitStatus([](const TStatus& S) { return S.Tray == "IdleIcon"; }, Status, 60s));
    EXPECT_TRUE(WaitUntil([&] { return Probe->Picture(Item, 22) == IdlePicture; }, 30s));
    EXPECT_TRUE(WaitUntil([&] { return Describes(*Probe, Item, "Nuvaro: not connected"); }, 30s))
        << Probe->Text(Item, "IconAccessibleDesc").value_or("(unreadable)").toStdString();
    ExpectEveryPictureDraws(*Probe, Item);
}

TEST_P(TStatusNotifierTest, ExportedMenuEqualsStatusAndAClickMovesTheMark) {
    StartHost();
    StartShellHere();
    const std::string Item = WaitShellItem();
    ASSERT_FALSE(Item.empty()) << Shell->Diagnostics();

    TStatus Status = Shell->Status();
    // The starting point: one hidden item, so the comparison covers hidden entries too, and the
    // mark on the server that the click must take it from.
    ASSERT_TRUE(Status.Hidden("SatBalance0001"));
    ASSERT_TRUE(Status.Checked("EuropeServer1"));
    EXPECT_EQ(TrayMenu(Probe->Menu(Item)), StatusMenu(Status));

    // Id 0 is the root of a dbusmenu, so an entry that can be clicked has an id above it.
    const int Moscow = MenuId(Item, "Moscowserver1");
    ASSERT_GT(Moscow, 0);
    ASSERT_TRUE(Probe->Click(Item, Moscow));
    ASSERT_TRUE(Shell->WaitStatus(
        [](const TStatus& S) { return S.Checked("Moscowserver1") && !S.Checked("EuropeServer1"); },
        Status, 60s))
        << Status.Raw;
    std::vector<std::string> Menu;
    // Both menus are read again on each try, so a status that changes meanwhile is not compared
    // with an old copy.
    EXPECT_TRUE(WaitUntil(
        [&] { return (Menu = TrayMenu(Probe->Menu(Item))) == StatusMenu(Shell->Status()); }, 30s))
        << "the tray's menu did not follow the click";
}

TEST_P(TStatusNotifierTest, ItemReturnsWhenTheTrayRestarts) {
    StartHost();
    StartShellHere();
    ASSERT_FALSE(WaitShellItem().empty()) << Shell->Diagnostics();

    Host->Stop();
    // The old entry must be gone first, or WaitShellItem could find it and pass without a new
    // registration. Items() is also empty when no watcher answers.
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
    // Without a tray at first, no XEmbed icon is tried on Wayland, where there is no such tray.
    EXPECT_EQ(ReadFile(Shell->PathOf("shell.err")).find("QObject::connect"), std::string::npos)
        << ReadFile(Shell->PathOf("shell.err"));
}

TEST_P(TStatusNotifierTest, ShutDownThroughTheTrayEndsTheShell) {
    StartHost();
    StartShellHere();
    const std::string Item = WaitShellItem();
    ASSERT_FALSE(Item.empty()) << Shell->Diagnostics();
    // The daemon's pid is taken before the click, while the shell still has a daemon to report.
    ASSERT_TRUE(WaitUntil([&] { return Shell->DaemonPids().size() == 1; }, 30s));
    const pid_t Daemon = Shell->DaemonPids().front();

    ASSERT_TRUE(Probe->Click(Item, MenuId(Item, "ShutDown1")));
    ASSERT_TRUE(Shell->Process().WaitExit(30s)) << "the shell did not end";
    // WEXITSTATUS means something just for a normal exit, so an end by a signal has to show up
    // here.
    EXPECT_TRUE(WIFEXITED(Shell->Process().Status()));
    EXPECT_EQ(WEXITSTATUS(Shell->Process().Status()), 0);
    // Checked once, without waiting: the daemon has to be gone by the time the shell itself has
    // ended.
    EXPECT_FALSE(ProcessAlive(Daemon));
    EXPECT_TRUE(WaitUntil([&] { return Probe->Items().empty(); }, 30s))
        << "the watcher still lists the item";
}

// The parameter becomes the end of the test's name, as in ItemReturnsWhenTheTrayRestarts/x11, so
// it may hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Platforms, TStatusNotifierTest, ::testing::Values("x11", "wayland"),
                         [](const auto& Info) { return std::string(Info.param); });

}  // namespace
}  // namespace nuvaro
