// The real program with GNOME's settings in a private dconf: each way its run ends puts the user's
// proxy setting back.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tests/shell/Record.h"
#include "tests/sysproxy/DconfSession.h"
#include "tray/Process.h"

namespace nuvaro {

extern const TDconfSession* Session;

namespace {

using namespace std::chrono_literals;

// A listening socket on 127.0.0.1 standing for the daemon's proxy: the fake daemon listens on
// nothing.
class TListener {
public:
    TListener() {
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof Address);
        listen(Fd, 16);
        socklen_t Size = sizeof Address;
        getsockname(Fd, reinterpret_cast<sockaddr*>(&Address), &Size);
        Port = ntohs(Address.sin_port);
    }
    ~TListener() { close(Fd); }
    TListener(const TListener&) = delete;
    TListener& operator=(const TListener&) = delete;

    const int Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int Port = 0;
};

// The user's own setting: another proxy with a bypass list of their own.
void SetUsersProxy() {
    GSettings* Main = g_settings_new("org.gnome.system.proxy");
    GSettings* Http = g_settings_new("org.gnome.system.proxy.http");
    g_settings_set_string(Main, "mode", "manual");
    const gchar* Hosts[] = {"intranet.example", nullptr};
    g_settings_set_strv(Main, "ignore-hosts", Hosts);
    g_settings_set_string(Http, "host", "proxy.example");
    g_settings_set_int(Http, "port", 8080);
    g_settings_sync();
    g_object_unref(Http);
    g_object_unref(Main);
}

bool IsUsers() {
    return GnomeProxyValue("", "mode") == "'manual'" &&
           GnomeProxyValue("http", "host") == "'proxy.example'" &&
           GnomeProxyValue("http", "port") == "8080" &&
           GnomeProxyValue("", "ignore-hosts") == "['intranet.example']";
}

bool IsOurs(int Port) {
    return GnomeProxyValue("http", "host") == "'127.0.0.1'" &&
           GnomeProxyValue("http", "port") == std::to_string(Port);
}

// Whether process Pid has a file whose name holds Name mapped.
bool Maps(pid_t Pid, const std::string& Name) {
    return test::TTempDir::Read("/proc/" + std::to_string(Pid) + "/maps").find(Name) !=
           std::string::npos;
}

class SystemProxyProcess : public ::testing::Test {
protected:
    SystemProxyProcess() {
        Env = Session->Env();
        Env.insert({{"QT_QPA_PLATFORM", "offscreen"},
                    {"DISPLAY", ""},
                    {"WAYLAND_DISPLAY", ""},
                    {"XDG_CURRENT_DESKTOP", "GNOME"},
                    {"NUVARO_DAEMON", NUVARO_FAKE_DAEMON_BIN},
                    {"NUVARO_FAKE_DAEMON_RECORD", Dir.File("record")},
                    {"NUVARO_BALANCE_URL", "http://127.0.0.1:" + std::to_string(FreePort())},
                    {"NUVARO_HTTP_TIMEOUT", "5"}});
        // The program's settings file is the session's: each test begins with the choice off.
        std::filesystem::remove(Env.at("XDG_CONFIG_HOME") + "/nuvaro/nuvaro-shell.conf");
        SetUsersProxy();
    }
    ~SystemProxyProcess() override {
        GSettings* Main = g_settings_new("org.gnome.system.proxy");
        for (const char* Key : {"mode", "ignore-hosts"}) g_settings_reset(Main, Key);
        g_object_unref(Main);
        g_settings_sync();
    }

    void StartShell(int ProxyPort) {
        std::filesystem::remove(Dir.File("record"));
        Dir.Write("nuvaro.conf",
                  "[server]\nport = 2002\n[remote]\nname = a\nserver = 192.0.2.1:2002\nlogin = "
                  "user\npasswd = secret\nspeed_in = 16000:25000\nspeed_out = 1000:4000\n[local]\n"
                  "remote = a\nport = 127.0.0.1:" +
                      std::to_string(ProxyPort) + "\nservice_int = 0\n");
        Shell = std::make_unique<TProcess>(TSpawn{
            {NUVARO_SHELL_BIN}, InheritedEnv(Env), Dir.Path.string(), {}, Dir.File("shell.err")});
        ASSERT_TRUE(WaitUntil([this] { return Run({"--status"}).ExitCode == 0; }, 60s))
            << test::TTempDir::Read(Dir.File("shell.err"));
        // A click on a separator runs in its turn, after start-up.
        ASSERT_EQ(Run({"--click", "N5"}).ExitCode, 0);
    }

    TRunResult Run(std::vector<std::string> Arguments) {
        Arguments.insert(Arguments.begin(), NUVARO_SHELL_BIN);
        return RunCommand({Arguments, InheritedEnv(Env), Dir.Path.string(), {}, {}}, 60s);
    }

    test::TTempDir Dir;
    TEnv Env;
    TListener Listener;
    std::unique_ptr<TProcess> Shell;
};

class SystemProxyProcessTest : public SystemProxyProcess,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(SystemProxyProcessTest, TheUsersSettingIsBackAfterTheRunEnds) {
    const std::string Ending = GetParam();
    StartShell(Listener.Port);
    ASSERT_TRUE(IsUsers());
    // GIO comes with GNOME's backend, which loads when the choice is first turned on.
    EXPECT_FALSE(Maps(Shell->Pid(), "libgio-2.0"));
    ASSERT_EQ(Run({"--click", "SystemProxy1"}).ExitCode, 0);
    ASSERT_TRUE(IsOurs(Listener.Port)) << test::TTempDir::Read(Dir.File("shell.err"));
    EXPECT_TRUE(Maps(Shell->Pid(), "libgio-2.0"));
    EXPECT_NE(Run({"--status"}).Out.find("SystemProxy1\tUse for all applications\tchecked\n"),
              std::string::npos);
    const pid_t Daemon = std::stoi(test::WaitForRecord(Dir.File("record")).at("pid"));

    if (Ending == "SwitchedOff") {
        ASSERT_EQ(Run({"--click", "SystemProxy1"}).ExitCode, 0);
    } else if (Ending == "ShutDown") {
        ASSERT_EQ(Run({"--click", "ShutDown1"}).ExitCode, 0);
        ASSERT_TRUE(Shell->WaitExit(60s));
    } else if (Ending == "SIGTERM") {
        kill(Shell->Pid(), SIGTERM);
        ASSERT_TRUE(Shell->WaitExit(60s));
    } else if (Ending == "DaemonKilled") {
        kill(Daemon, SIGKILL);
        ASSERT_TRUE(WaitUntil([] { return IsUsers(); }, 30s));
    } else if (Ending == "ShellAndGuardKilledThenStarted") {
        // Both gone at once, as when the power goes, the setting and its record stay; the shell,
        // held still, does not notice its daemon's end.
        kill(Shell->Pid(), SIGSTOP);
        const std::vector<pid_t> Guards = ChildrenOf(Shell->Pid());
        ASSERT_EQ(Guards.size(), 1u);
        kill(Guards[0], SIGKILL);
        Shell->Kill();
        EXPECT_TRUE(IsOurs(Listener.Port));
        // Nothing listens at the next start: the setting is put back and not made again.
        StartShell(FreePort());
    }
    EXPECT_TRUE(IsUsers()) << GnomeProxyValue("", "mode") << " " << GnomeProxyValue("http", "host");
    EXPECT_FALSE(std::filesystem::exists(Dir.File("nuvaro-proxy-restore.txt")));
}

// A shell whose runtime folder is not dconf's own: dconf never tells it of a change, and it reads
// GNOME's settings as they were when it first read them, its own writes included. The setting it
// wrote does not read back, so it is not left in place for a later read to misjudge.
TEST_F(SystemProxyProcess, ASettingThatDoesNotReadBackIsNotLeftBehind) {
    std::filesystem::create_directory(Dir.File("runtime"));
    std::filesystem::permissions(Dir.File("runtime"), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    Env["XDG_RUNTIME_DIR"] = Dir.File("runtime");
    StartShell(Listener.Port);
    // The click's command ends once the user has read of it.
    TProcess Click(TSpawn{{NUVARO_SHELL_BIN, "--click", "SystemProxy1"},
                          InheritedEnv(Env),
                          Dir.Path.string(),
                          {},
                          {}});
    EXPECT_TRUE(WaitUntil(
        [this] { return Run({"--status"}).Out.find("does not read back") != std::string::npos; },
        60s))
        << Run({"--status"}).Out;
    EXPECT_EQ(Run({"--dismiss"}).ExitCode, 0);
    ASSERT_TRUE(Click.WaitExit(60s));
    EXPECT_NE(Run({"--status"}).Out.find("SystemProxy1\tUse for all applications\t-\n"),
              std::string::npos);
    ASSERT_EQ(Run({"--click", "ShutDown1"}).ExitCode, 0);
    ASSERT_TRUE(Shell->WaitExit(60s));
    EXPECT_TRUE(IsUsers()) << GnomeProxyValue("", "mode") << " " << GnomeProxyValue("http", "host");
    EXPECT_FALSE(std::filesystem::exists(Dir.File("nuvaro-proxy-restore.txt")));
}

INSTANTIATE_TEST_SUITE_P(Endings, SystemProxyProcessTest,
                         ::testing::Values("SwitchedOff", "ShutDown", "SIGTERM", "DaemonKilled",
                                           "ShellAndGuardKilledThenStarted"),
                         [](const auto& Info) { return std::string(Info.param); });

}  // namespace
}  // namespace nuvaro
