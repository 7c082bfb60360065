/*
 * Runs the real shell on the test desktop and checks its tray icon, popup menu, status listing,
 * shutdown and recovery from a tray restart. The tests look from two sides: Desktop reports the
 * windows on the X display, while Shell gives the process and the answers to its command line.
 * Each one starts the shell with the quiet configuration and waits for it to be ready before
 * checking anything. Windows, processes and ports change in their own time, so most conditions are
 * polled with a limit rather than read once.
 */
#include <sys/wait.h>

#include "tray/TrayFixture.h"

namespace nuvaro {
namespace {

using namespace std::chrono_literals;

// An expected menu item in the form Render gives a real one: Flags is "-" for none, otherwise the
// flags joined by commas in alphabetical order.
struct TMenuLine {
    const char* Name;
    const char* Caption;
    const char* Flags;
};

// The whole menu in order after start-up with a configuration on the EU server, speed_in 26000,
// speed_out 13000, no [balance] section and no ./client.log.
const TMenuLine kStartMenu[] = {
    {"Balance0001", kBalanceCaption, "-"},
    {"SatBalance0001", "Sat Balance: 0.00", "hidden"},
    {"N5", "-", "-"},
    {"odayStatistics1", "Statistics", "-"},
    {"CompressedOut1", "Compressed Out", "-"},
    {"CompressedIn1", "Compressed In", "-"},
    {"Uncompressed1", "Uncompressed", "-"},
    {"Economy1", "Economy", "-"},
    {"TrafficHistory1", "Traffic history…", "-"},
    {"N3", "-", "-"},
    {"Changespeed1", "Change speed", "-"},
    {"speedin1", "speed_in", "-"},
    {"gprs1", "GPRS/DialUp", "-"},
    {"N64K1", "64Kbit", "-"},
    {"N128K1", "128Kbit", "-"},
    {"N256K1", "256Kbit", "checked"},
    {"N512K1", "512Kbit", "-"},
    {"N1MBit1", "1MBit", "-"},
    {"N2Mbit1", "2Mbit", "-"},
    {"N4MBit1", "4MBit", "-"},
    {"speedout1", "speed_out", "-"},
    {"GPRSDialUP1", "GPRS/DialUP", "-"},
    {"N64KBit1", "64Kbit", "-"},
    {"N128Kbit1", "128Kbit", "-"},
    {"N256Kbit1", "256Kbit", "checked"},
    {"N512KBit1", "512Kbit", "-"},
    {"N1MBit2", "1Mbit+", "-"},
    {"N4", "-", "-"},
    {"SystemProxy1", "Use for all applications", "disabled"},
    {"Settings1", "Settings…", "-"},
    {"RestartNuvaro1", "Restart Nuvaro", "-"},
    {"N1", "-", "-"},
    {"EuropeServer1", "EU server", "checked"},
    {"Moscowserver1", "RU-M10 server", "-"},
    {"RUM9server1", "RU-M9 server", "-"},
    {"Ukraineserver1", "UA server", "-"},
    {"USAserver1", "USA server", "-"},
    {"ServerCheck1", "Server check", "-"},
    {"TestServers1", "Test servers", "-"},
    {"EuropeLatency1", "EU server: not tested", "-"},
    {"MoscowLatency1", "RU-M10 server: not tested", "-"},
    {"RUM9Latency1", "RU-M9 server: not tested", "-"},
    {"UkraineLatency1", "UA server: not tested", "-"},
    {"USALatency1", "USA server: not tested", "-"},
    {"FastestServer1", "Switch to the fastest server", "-"},
    {"AutoServer1", "Switch when the server fails", "-"},
    {"N2", "-", "-"},
    {"ShutDown1", "ShutDown", "-"},
};

// Both overloads make the same tab-separated text, so expected and actual items compare as plain
// strings and a mismatch prints readable lines.
std::string Render(const TMenuLine& Line) {
    return std::string(Line.Name) + "\t" + Line.Caption + "\t" + Line.Flags;
}

std::string Render(const TStatusItem& Item) {
    std::string Flags;
    // The set iterates in sorted order, so the result does not depend on the order in which the
    // shell printed the flags: "hidden" and "disabled" always give "disabled,hidden".
    for (const auto& Flag : Item.Flags) Flags += (Flags.empty() ? "" : ",") + Flag;
    return Item.Name + "\t" + Item.Caption + "\t" + (Flags.empty() ? "-" : Flags);
}

// A configuration whose daemon logs elsewhere, so that the statistics stay off.
std::string QuietConfig(int ProxyPort) {
    // The other options keep their defaults, and kStartMenu depends on them: the speeds 26000 and
    // 13000 put the two 256Kbit marks, and the first server address puts the EU mark.
    TConfigOptions Options;
    Options.Log = "daemon.log";
    return ConfigText(Options, ProxyPort);
}

TEST_F(TTrayTest, IconEmbedsAndRightClickOpensTheMenu) {
    StartShell(QuietConfig(ProxyPort));
    ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();

    std::vector<TWindowInfo> Icons;
    // Embedding happens some time after the shell is ready, so the icon is polled for; Icons keeps
    // the list that ended the wait.
    ASSERT_TRUE(
        WaitUntil([&] { return !(Icons = Desktop->EmbeddedIcons("nuvaro_shell")).empty(); }, 30s))
        << "no nuvaro_shell window inside trayer";
    EXPECT_EQ(Icons.size(), 1u);
    // A tray icon, not a window of its own: it sits in trayer's 24-pixel panel.
    EXPECT_LE(Icons.front().Height, 24);

    // OpenMenu looks the icon up again by itself; Icons above is kept for the position checks
    // below.
    TWindowInfo Menu = OpenMenu();
    ASSERT_NE(Menu.Id, 0u) << "the right click opened no menu";
    // The menu opens at the cursor (11, 13 inside the icon), moved left only as far as the
    // screen's right edge requires.
    const int CursorX = Icons.front().X + 11;
    const int CursorY = Icons.front().Y + 13;
    // The two checks together say that the cursor's column lies within the menu. With the cursor
    // at 1011 on a screen 1024 wide, a menu 200 wide moves left to 824 and still reaches past the
    // cursor.
    EXPECT_LE(Menu.X, CursorX);
    EXPECT_GE(Menu.X + Menu.Width, CursorX);
    // Only two pixels of play vertically: the menu's top edge has to be at the cursor.
    EXPECT_NEAR(Menu.Y, CursorY, 2);
    const std::string Shot = TBuild::ArtifactDir() + "/tray-menu.png";
    ASSERT_TRUE(Desktop->Screenshot(Shot));
    std::cout << "menu screenshot: " << Shot << "\n";

    // Escape closes the menu; the icon stays.
    ASSERT_TRUE(Desktop->Xdotool({"key", "Escape"}));
    EXPECT_TRUE(WaitUntil(
        [&] {
            // Looks for the menu's own Id, because the shell's other windows, such as the icon,
            // may stay visible.
            for (const auto& W : Desktop->VisibleWindows("nuvaro_shell"))
                if (W.Id == Menu.Id) return false;
            return true;
        },
        30s));
    EXPECT_EQ(Desktop->EmbeddedIcons("nuvaro_shell").size(), 1u);
}

TEST_F(TTrayTest, StatusShowsTheWholeMenuWithItsMarks) {
    StartShell(QuietConfig(ProxyPort));
    ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();
    TStatus Status = Shell->Status();

    std::vector<std::string> Expected;
    for (const auto& Line : kStartMenu) Expected.push_back(Render(Line));
    std::vector<std::string> Actual;
    for (const auto& Item : Status.Items) Actual.push_back(Render(Item));
    // Comparing the whole lists also catches an item that is missing, added or out of order, so a
    // change to the shell's menu needs the same change in kStartMenu.
    EXPECT_EQ(Actual, Expected) << Status.Raw;
    EXPECT_EQ(Status.Tray, "RunningIcon");
    EXPECT_TRUE(Status.Messages.empty()) << Status.Raw;
}

TEST_F(TTrayTest, ShutDownEndsShellAndDaemon) {
    StartShell(QuietConfig(ProxyPort));
    ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();
    ASSERT_TRUE(WaitUntil([&] { return Shell->DaemonPids().size() == 1; }, 30s));
    // The process id is taken while the daemon runs, since after the shutdown there would be
    // nothing left to ask for it.
    const pid_t Daemon = Shell->DaemonPids().front();
    // The port and the icon must be seen working first. Otherwise the checks that they are gone
    // would also pass for a daemon that never listened or an icon that never appeared.
    ASSERT_TRUE(WaitUntil([&] { return PortAccepts(ProxyPort); }, 30s));
    ASSERT_TRUE(WaitUntil([&] { return !Desktop->EmbeddedIcons("nuvaro_shell").empty(); }, 30s));

    // The shell may end before it answers the click; what counts is what is left afterwards.
    Shell->Command({"--click", "ShutDown1"});
    ASSERT_TRUE(Shell->Process().WaitExit(30s)) << "the shell still runs after ShutDown";
    const int S = Shell->Process().Status();
    // The exit code means something only when WIFEXITED holds, so a shell killed by a signal fails
    // here as well.
    EXPECT_TRUE(WIFEXITED(S) && WEXITSTATUS(S) == 0) << "wait status " << S;

    // The daemon is a separate process and may end a little after the shell, so it gets a wait of
    // its own.
    EXPECT_TRUE(WaitUntil([&] { return !ProcessAlive(Daemon); }, 10s)) << "daemon " << Daemon;
    // Read once, without a wait: the listening socket closes with the process that held it.
    EXPECT_FALSE(PortAccepts(ProxyPort));
    EXPECT_TRUE(WaitUntil([&] { return Desktop->EmbeddedIcons("nuvaro_shell").empty(); }, 10s));
    // With no shell left to answer, the status command itself has to report failure by exit code
    // 1; the next test expects 0 while the shell runs.
    EXPECT_EQ(Shell->Command({"--status"}).ExitCode, 1);
}

TEST_F(TTrayTest, IconComesBackWhenTheTrayRestarts) {
    StartShell(QuietConfig(ProxyPort));
    ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();
    ASSERT_TRUE(WaitUntil([&] { return !Desktop->EmbeddedIcons("nuvaro_shell").empty(); }, 30s));

    Desktop->StopTray();
    // The old icon must be seen to go before the tray restarts, or the wait further down could be
    // met by it and prove nothing.
    EXPECT_TRUE(WaitUntil([&] { return Desktop->EmbeddedIcons("nuvaro_shell").empty(); }, 30s));
    // Losing the tray must not end the shell; it has to keep running and answering commands
    // without an icon.
    ASSERT_TRUE(Shell->Process().Running());
    EXPECT_EQ(Shell->Command({"--status"}).ExitCode, 0);

    Desktop->StartTray();
    std::vector<TWindowInfo> Icons;
    ASSERT_TRUE(
        WaitUntil([&] { return !(Icons = Desktop->EmbeddedIcons("nuvaro_shell")).empty(); }, 30s))
        << "the icon did not come back into the new tray";
    // Exactly one: a shell that embedded a second icon on the tray's return would fail here.
    EXPECT_EQ(Icons.size(), 1u);
    // The icon that came back works: its menu opens.
    EXPECT_NE(OpenMenu().Id, 0u);
}

}  // namespace
}  // namespace nuvaro
