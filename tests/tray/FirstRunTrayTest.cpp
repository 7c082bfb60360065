/*
 * Drives the shell's first start, with no configuration present, through its setup dialog by real
 * mouse and key events. One test fills in the dialog and checks the written file, the menu marks
 * and the daemon; the other cancels and checks that no file and no daemon appear. Both use a
 * fixture that moves the per-user data folder under the run directory, which is where they look
 * for the file.
 */
#include <filesystem>

#include "tray/TrayFixture.h"

namespace nuvaro {
namespace {

using namespace std::chrono_literals;

// Satellite without VPN, PlanetSky (port 2003), ADSL 256/128 on the ground, 250 KBit by satellite.
const std::string kWritten =
    "[server]\r\n"
    "  port = 2003\r\n"
    "  log = client.log\r\n"
    "  traffic = 60\r\n"
    "  datatimeout = 180\r\n"
    "\r\n"
    "[remote]\r\n"
    "  name = nuvarohub\r\n"
    "  server = " +
    std::string(kServerAddresses[0]) +
    ":1025\r\n"
    "  login = alice\r\n"
    "  passwd = s3cret\r\n"
    "  mtu = 500\r\n"
    "  mru = 1400\r\n"
    "  speed_in = 25000\r\n"
    "  speed_out = 13000\r\n"
    "\r\n"
    "[local]\r\n"
    "  remote = nuvarohub\r\n"
    "  port = 127.0.0.1:3128\r\n"
    "  service_int = 0\r\n"
    "\r\n"
    "[local]\r\n"
    "  remote = nuvarohub\r\n"
    "  port = 127.0.0.1:1080\r\n"
    "  service_int = 2\r\n"
    "\r\n";

// Started where there is no configuration, the shell works in the per-user folder under
// XDG_DATA_HOME; the daemon is the build's, named by the setting.
class TFirstRunTest : public TTrayTest {
protected:
    void StartFirstRun() {
        StartShell("", false, {{"XDG_DATA_HOME", DataHome()}, {"NUVARO_DAEMON", TBuild::Daemon()}});
    }
    std::string DataHome() const { return RunDir() + "/data"; }
    // With RunDir() at /tmp/x, PerUser("nuvaro.conf") is /tmp/x/data/nuvaro/nuvaro.conf.
    std::string PerUser(const std::string& Name) const { return DataHome() + "/nuvaro/" + Name; }
};

TEST_F(TFirstRunTest, FirstRunDialogWritesTheFileAndStartsTheDaemon) {
    StartFirstRun();
    std::vector<TWindowInfo> Dialogs;
    // The assignment inside the condition keeps the list from the last poll, so front() below has
    // an element once this assertion has passed.
    ASSERT_TRUE(WaitUntil(
        [&] { return !(Dialogs = Desktop->WindowsNamed("Config Parameters")).empty(); }, 60s))
        << "no \"Config Parameters\" window\n"
        << Shell->Diagnostics();
    const TWindowInfo Dialog = Dialogs.front();
    // The clicks below use fixed pixel positions that belong to a dialog of this size. A changed
    // layout needs new numbers here and in the clicks.
    EXPECT_EQ(Dialog.Width, 545);
    EXPECT_EQ(Dialog.Height, 258);
    // The file may appear only after OK, so it must still be absent while the dialog is open.
    EXPECT_FALSE(std::filesystem::exists(PerUser("nuvaro.conf")));
    EXPECT_EQ(Shell->Status().Dialogs, std::vector<std::string>{"Config Parameters"});

    // Places inside the dialog's client area, as the form lays them out.
    const std::string Id = std::to_string(Dialog.Id);
    // With --window the coordinates count from the dialog's own corner, so its place on the screen
    // does not matter. The move and the click go in one xdotool call, and button 1 is the left
    // one.
    auto ClickAt = [&](int X, int Y) {
        return Desktop->Xdotool(
            {"mousemove", "--window", Id, std::to_string(X), std::to_string(Y), "click", "1"});
    };
    // The names are X key symbols such as "Down", pressed in the given order in whichever control
    // has the focus, so a click on that control has to come first.
    auto Keys = [&](const std::vector<std::string>& Names) {
        std::vector<std::string> Args{"key", "--clearmodifiers"};
        Args.insert(Args.end(), Names.begin(), Names.end());
        return Desktop->Xdotool(Args);
    };
    auto Type = [&](const std::string& Text) {
        // The delay puts 20 ms between keystrokes.
        return Desktop->Xdotool({"type", "--clearmodifiers", "--delay", "20", Text});
    };

    ASSERT_TRUE(ClickAt(270, 122));  // Edit1, login
    ASSERT_TRUE(Type("alice"));
    ASSERT_TRUE(ClickAt(270, 146));  // Edit2, password
    ASSERT_TRUE(Type("s3cret"));
    ASSERT_TRUE(ClickAt(250, 26));  // ComboBox1: satellite without VPN
    // The number of presses depends on the order of the items, so adding or moving an item in this
    // list changes it. The same holds for the other lists that are driven by Down.
    ASSERT_TRUE(Keys({"Down", "Down"}));
    ASSERT_TRUE(ClickAt(250, 49));  // ComboBox2: PlanetSky, which puts 2003 into Edit5
    ASSERT_TRUE(Keys({"Down", "Down", "Down", "Down", "Down", "Down"}));
    ASSERT_TRUE(ClickAt(250, 73));  // ComboBox3: typed text that spells an item selects it
    ASSERT_TRUE(Type("ADSL 256/128"));
    ASSERT_TRUE(ClickAt(250, 97));  // ComboBox4: 250 KBit
    ASSERT_TRUE(Keys({"Down", "Down", "Down"}));

    const std::string Shot = TBuild::ArtifactDir() + "/tray-setup-dialog.png";
    // The picture is taken before OK is clicked, while the filled-in dialog is still on the
    // screen.
    ASSERT_TRUE(Desktop->Screenshot(Shot));
    std::cout << "dialog screenshot: " << Shot << "\n";

    ASSERT_TRUE(ClickAt(500, 20));  // OKBtn
    ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();
    // The comparison is byte for byte, with CRLF line ends and the closing blank line. Login and
    // password are the texts typed above, and port 2003 comes from the choice in ComboBox2.
    EXPECT_EQ(ReadFile(PerUser("nuvaro.conf")), kWritten);
    EXPECT_FALSE(std::filesystem::exists(Shell->PathOf("nuvaro.conf")));

    TStatus Status = Shell->Status();
    EXPECT_TRUE(Status.Messages.empty()) << Status.Raw;
    EXPECT_TRUE(Status.Dialogs.empty()) << Status.Raw;
    EXPECT_TRUE(Status.Checked("EuropeServer1"));
    EXPECT_TRUE(Status.Checked("N256K1"));
    EXPECT_TRUE(Status.Checked("N256Kbit1"));
    // The daemon may take a while to appear, hence the wait. The count has to be exactly 1, so two
    // daemons would fail as well as none.
    EXPECT_TRUE(WaitUntil([&] { return Shell->DaemonPids().size() == 1; }, 30s))
        << "the daemon was not started";
    EXPECT_TRUE(Desktop->WindowsNamed("Config Parameters").empty());
}

TEST_F(TFirstRunTest, CancelledFirstRunLeavesNoFileAndNoDaemon) {
    StartFirstRun();
    std::vector<TWindowInfo> Dialogs;
    ASSERT_TRUE(WaitUntil(
        [&] { return !(Dialogs = Desktop->WindowsNamed("Config Parameters")).empty(); }, 60s))
        << Shell->Diagnostics();
    // The position is again relative to the dialog: 30 pixels below the point where the other test
    // clicks OK.
    ASSERT_TRUE(Desktop->Xdotool({"mousemove", "--window", std::to_string(Dialogs.front().Id),
                                  "500", "50", "click", "1"}));  // CancelBtn

    TStatus Status;
    ASSERT_TRUE(
        Shell->WaitStatus([](const TStatus& S) { return !S.Messages.empty(); }, Status, 60s))
        << Shell->Diagnostics();
    EXPECT_EQ(Status.Messages,
              std::vector<std::string>{"Отсутствует конфиг - не буду работать :)"});
    // The message stays in the status until it is dismissed, so the test waits for it to disappear
    // before it looks at what the cancelled start left behind.
    ASSERT_TRUE(Shell->Dismiss());
    ASSERT_TRUE(Shell->WaitStatus([](const TStatus& S) { return S.Messages.empty(); }, Status));
    EXPECT_FALSE(std::filesystem::exists(PerUser("nuvaro.conf")));
    EXPECT_TRUE(Shell->DaemonPids().empty());
    // Cancelling does not end the shell: the process goes on and its icon still docks in the tray.
    EXPECT_TRUE(Shell->Process().Running());
    EXPECT_TRUE(WaitUntil([&] { return !Desktop->EmbeddedIcons("nuvaro_shell").empty(); }, 30s));
}

}  // namespace
}  // namespace nuvaro
