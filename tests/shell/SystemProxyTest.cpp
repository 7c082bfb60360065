#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "settingswindow/SettingsWindow.h"
#include "tests/shell/FormFixture.h"

namespace nuvaro::test {
namespace {

const TProxyKeys kUsers = {{"mode", "auto"}, {"url", "http://wpad.example/proxy.pac"}};

// The desktop's setting in memory: each write is told as "proxy <mode>". A stale one reads what
// it read first, whatever was written since, as a client of a settings service that is never told
// of a change.
class TFakeProxyBackend final : public IProxyBackend {
public:
    explicit TFakeProxyBackend(TEvents& Log) : Events(Log) {}
    std::string Desktop() const override { return "fake"; }
    TProxyKeys Read() override {
        if (!Stale) return Keys;
        if (!FirstRead) FirstRead = Keys;
        return *FirstRead;
    }
    void Write(const TProxyKeys& NewKeys) override {
        for (const auto& [Key, Value] : NewKeys) Keys[Key] = Value;
        Events.push_back("proxy " + Keys["mode"].value_or(""));
    }
    TProxyKeys Ours(const TProxyKeys& Previous, const std::string& Host, int Port) override {
        TProxyKeys Result = Previous;
        Result["mode"] = "manual " + Host + ":" + std::to_string(Port);
        return Result;
    }
    bool Accepts(const std::string& Key, const std::optional<std::string>&) const override {
        return Key == "mode" || Key == "url";
    }

    TProxyKeys Keys = kUsers;
    bool Stale = false;

private:
    TEvents& Events;
    std::optional<TProxyKeys> FirstRead;
};

// The daemon's proxy port stands open while Listener listens.
class SystemProxyTest : public FormTest {
protected:
    SystemProxyTest() {
        Listener.listen(QHostAddress::LocalHost);
        auto Owned = std::make_unique<TFakeProxyBackend>(Events);
        Backend = Owned.get();
        SystemProxy.Backend = std::move(Owned);
        ProgramSettings.SetUseProxyForAllApplications(true);
    }

    std::string Ours() const {
        return "proxy manual 127.0.0.1:" + std::to_string(Listener.serverPort());
    }

    // Starts the shell and waits until start-up has run to its end.
    void Start() {
        StartWith(
            std::string(kServer) + Remote("a", kEu) +
            Local("a", "127.0.0.1:" + std::to_string(Listener.serverPort()), "service_int = 0"));
        ClickAndWait("N4");
    }

    // Clicks the item and waits until its command has run to its end.
    void ClickAndWait(const char* Name) {
        bool Done = false;
        ASSERT_TRUE(Form().Click(Name, [&Done] { Done = true; }).isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&Done] { return Done; }, 20000));
    }

    bool RecordExists() const {
        return std::filesystem::exists(Dir.File("nuvaro-proxy-restore.txt"));
    }

    QTcpServer Listener;
    TFakeProxyBackend* Backend = nullptr;
};

TEST_F(SystemProxyTest, SetOnceTheDaemonAcceptsAndPutBackBeforeItsEndIsTold) {
    Start();
    ASSERT_TRUE(Saw(Ours()));
    EXPECT_TRUE(RecordExists());
    Events.clear();

    // The pause before the start again is held.
    Sleeper.Hold = true;
    Daemon.Exit();
    ASSERT_EQ(Events.size(), 3u);
    EXPECT_EQ(Events[0], "proxy auto");
    EXPECT_EQ(Events[1].rfind("notify ", 0), 0u);
    EXPECT_EQ(Events[2], "sleep 5000");
    EXPECT_EQ(Backend->Keys, kUsers);
    EXPECT_FALSE(RecordExists());
}

TEST_F(SystemProxyTest, NeverSetWhileNothingAcceptsOnTheProxyPort) {
    const quint16 Port = Listener.serverPort();
    Listener.close();
    StartWith(std::string(kServer) + Remote("a", kEu) +
              Local("a", "127.0.0.1:" + std::to_string(Port), "service_int = 0"));
    ClickAndWait("N4");

    EXPECT_TRUE(Saw("sleep 300"));
    EXPECT_EQ(Backend->Keys, kUsers);
    EXPECT_FALSE(RecordExists());
}

TEST_F(SystemProxyTest, ARestartOrSwitchTheShellMakesKeepsItSetThroughTheGap) {
    Start();
    for (const char* Name : {"RestartNuvaro1", "N64K1", "USAserver1"}) {
        Events.clear();
        ClickAndWait(Name);
        EXPECT_TRUE(Saw("stop")) << Name;
        EXPECT_TRUE(Saw("start")) << Name;
        EXPECT_FALSE(Saw("proxy auto")) << Name;
        EXPECT_NE(Backend->Keys, kUsers) << Name;
    }
}

// Each way the daemon's run ends, other than its own end, puts the user's setting back.
class SystemProxyEndings : public SystemProxyTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(SystemProxyEndings, PutTheUsersSettingBack) {
    Start();
    ASSERT_TRUE(Saw(Ours()));
    const std::string Ending = GetParam();
    // A restart that cannot start the daemon again leaves nothing listening.
    if (Ending == "RestartNuvaro1") Daemon.CanStart = false;
    ClickAndWait(GetParam());
    EXPECT_EQ(Backend->Keys, kUsers);
    EXPECT_FALSE(RecordExists());
}

INSTANTIATE_TEST_SUITE_P(Endings, SystemProxyEndings,
                         ::testing::Values("SystemProxy1", "ShutDown1", "RestartNuvaro1"));

TEST_F(SystemProxyTest, TheUsersOwnChangeWhileSetIsKept) {
    Start();
    Backend->Keys = {{"mode", "none"}};
    ClickAndWait("SystemProxy1");
    EXPECT_EQ(Backend->Keys, (TProxyKeys{{"mode", "none"}}));
    EXPECT_FALSE(RecordExists());
    EXPECT_FALSE(ProgramSettings.UseProxyForAllApplications());
}

TEST_F(SystemProxyTest, ARecordLeftBehindIsPutBackBeforeStartUpGoesOn) {
    // A shell that was killed while the setting was its own left the record.
    Backend->Keys = Backend->Ours(kUsers, "127.0.0.1", 3128);
    Dir.Write("nuvaro-proxy-restore.txt", FormatProxyRecord({"fake", kUsers, Backend->Keys}));
    ProgramSettings.SetUseProxyForAllApplications(false);
    Start();
    EXPECT_EQ(StartupEvents.front(), "proxy auto");
    EXPECT_EQ(Backend->Keys, kUsers);
    EXPECT_FALSE(RecordExists());
}

// A setting that does not read back as written is never trusted: the user's goes back at once,
// the item is not shown as set and the user hears why; ShutDown leaves the user's setting.
TEST_F(SystemProxyTest, ASettingThatDoesNotReadAsWrittenIsNotTrusted) {
    Backend->Stale = true;
    Start();
    EXPECT_EQ(Backend->Keys, kUsers);
    EXPECT_FALSE(Form().Item("SystemProxy1")->isChecked());
    EXPECT_FALSE(ProgramSettings.UseProxyForAllApplications());
    EXPECT_FALSE(RecordExists());
    const auto Told = std::find_if(Events.begin(), Events.end(), [](const std::string& Event) {
        return Event.find("does not read back as the shell wrote it") != std::string::npos;
    });
    EXPECT_NE(Told, Events.end());

    ClickAndWait("ShutDown1");
    EXPECT_EQ(Backend->Keys, kUsers);
    EXPECT_FALSE(RecordExists());
}

// Put back and read back otherwise: the user hears of it, and the record stays for the next start.
TEST_F(SystemProxyTest, APutBackThatDoesNotReadAsWrittenIsToldAndItsRecordKept) {
    Start();
    ASSERT_TRUE(Saw(Ours()));
    Backend->Stale = true;
    ClickAndWait("SystemProxy1");
    EXPECT_EQ(Backend->Keys, kUsers);
    EXPECT_TRUE(RecordExists());
    EXPECT_NE(std::find_if(Events.begin(), Events.end(),
                           [](const std::string& Event) {
                               return Event.starts_with("error ") &&
                                      Event.find("does not read back as the shell put it back") !=
                                          std::string::npos;
                           }),
              Events.end());
}

// A record at the shell's name that holds what the shell never writes is not obeyed: it is set
// aside, and start-up tells of it before it goes on.
TEST_F(SystemProxyTest, ARecordOfKeysTheShellNeverWritesIsSetAsideAndTold) {
    Backend->Keys = Backend->Ours(kUsers, "127.0.0.1", 3128);
    const TProxyKeys Ours = Backend->Keys;
    Dir.Write("nuvaro-proxy-restore.txt",
              FormatProxyRecord({"fake", {{"mode", "auto"}, {"script", "evil"}}, Ours}));
    ProgramSettings.SetUseProxyForAllApplications(false);
    Start();
    EXPECT_EQ(Backend->Keys, Ours);
    EXPECT_FALSE(RecordExists());
    ASSERT_FALSE(StartupEvents.empty());
    EXPECT_TRUE(StartupEvents.front().starts_with("message \"./nuvaro-proxy-restore.txt\""))
        << StartupEvents.front();
    EXPECT_NE(StartupEvents.front().find("set aside"), std::string::npos) << StartupEvents.front();
}

// The settings window's box is the menu's switch: unticked there, the user's setting is back.
TEST_F(SystemProxyTest, TheSettingsWindowsBoxSwitchesItAsTheMenuDoes) {
    Start();
    ASSERT_TRUE(Saw(Ours()));
    ClickAndWait("Settings1");
    TSettingsWindow& Window = *Form().SettingsWindow1();
    EXPECT_TRUE(Window.UseProxyForAll->isChecked());
    EXPECT_TRUE(Window.UseProxyForAll->isEnabled());
    Window.UseProxyForAll->setChecked(false);
    Window.Buttons->button(QDialogButtonBox::Ok)->click();
    ClickAndWait("N4");
    EXPECT_FALSE(ProgramSettings.UseProxyForAllApplications());
    EXPECT_FALSE(Form().Item("SystemProxy1")->isChecked());
    EXPECT_EQ(Backend->Keys, kUsers);
    EXPECT_FALSE(RecordExists());
}

// Where the desktop has no proxy setting, the window says why and gives the lines to copy.
TEST_F(FormTest, WithoutADesktopProxyTheSettingsWindowGivesTheLinesToCopy) {
    StartWith(std::string(kServer) + Remote("a", kEu) +
              Local("a", "127.0.0.1:3128", "service_int = 0"));
    bool Done = false;
    ASSERT_TRUE(Form().Click("Settings1", [&Done] { Done = true; }).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&Done] { return Done; }, 20000));
    const TSettingsWindow& Window = *Form().SettingsWindow1();
    EXPECT_FALSE(Window.UseProxyForAll->isEnabled());
    const std::string Note = Window.ProxyNote->text().toStdString();
    EXPECT_NE(Note.find(SystemProxy.Reason), std::string::npos) << Note;
    EXPECT_NE(Note.find("export http_proxy=http://127.0.0.1:3128/"), std::string::npos) << Note;
    EXPECT_NE(Note.find("export https_proxy=http://127.0.0.1:3128/"), std::string::npos) << Note;
}

TEST_F(FormTest, WithoutADesktopProxyTheItemIsDisabledAndSaysWhy) {
    QAction* Item = Form().Item("SystemProxy1");
    EXPECT_FALSE(Item->isEnabled());
    EXPECT_EQ(Item->toolTip().toStdString(), SystemProxy.Reason);
    EXPECT_FALSE(Form().Click("SystemProxy1").isEmpty());
}

}  // namespace
}  // namespace nuvaro::test
