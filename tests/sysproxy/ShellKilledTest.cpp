// The real program with the desktop's proxy pointed at its daemon, killed outright: its guard puts
// the user's setting back at once, without a start of the shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/SilentPort.h"
#include "tests/shell/ShellProcessFixture.h"
#include "tests/sysproxy/DconfSession.h"

namespace nuvaro {

extern const TDconfSession* Session;

namespace test {
namespace {

// The user's own KDE setting: no proxy, and the other groups of the file.
const std::string kUsersKioSlaveRc =
    "[Cache Settings]\nMaximumCacheSize=5120\n\n[Proxy Settings]\nProxyType=0\n";

class ShellKilledTest : public ShellProcessTest, public ::testing::WithParamInterface<const char*> {
protected:
    ShellKilledTest() : KioSlaveRc(Session->Env().at("XDG_CONFIG_HOME") + "/kioslaverc") {
        for (const auto& [Name, Value] : Session->Env()) Env[Name] = Value;
        Env["XDG_CURRENT_DESKTOP"] = GetParam();
        // The program's settings file is the session's: each test begins with the choice off.
        std::filesystem::remove(Env.at("XDG_CONFIG_HOME") + "/nuvaro/nuvaro-shell.conf");
        WriteFile(KioSlaveRc, kUsersKioSlaveRc);
        if (Kde()) {
            // KDE's programs read the file again on KIO's signal: it must come with each change.
            Monitor = TProcess({{"/usr/bin/dbus-monitor", "--address", Session->BusAddress(),
                                 "type='signal',interface='org.kde.KIO.Scheduler'"},
                                InheritedEnv({}),
                                {},
                                Dir.File("monitor.out"),
                                {}});
            WaitUntil(
                [this] {
                    return ReadFile(Dir.File("monitor.out")).find("NameAcquired") !=
                           std::string::npos;
                },
                20s);
        }
    }
    ~ShellKilledTest() override { std::filesystem::remove(KioSlaveRc); }

    bool Kde() const { return std::string(GetParam()) == "KDE"; }

    bool IsOurs() const {
        if (Kde())
            return ReadFile(KioSlaveRc)
                       .find("httpProxy=http://127.0.0.1 " + std::to_string(Proxy.Port())) !=
                   std::string::npos;
        return GnomeProxyValue("", "mode") == "'manual'" &&
               GnomeProxyValue("http", "port") == std::to_string(Proxy.Port());
    }

    bool IsUsers() const {
        if (Kde()) return ReadFile(KioSlaveRc) == kUsersKioSlaveRc;
        return GnomeProxyValue("", "mode") == "'none'" && GnomeProxyValue("http", "host") == "''";
    }

    size_t KioSignals() const {
        const std::string Seen = ReadFile(Dir.File("monitor.out"));
        size_t Count = 0;
        for (size_t At = Seen.find("reparseSlaveConfiguration"); At != std::string::npos;
             At = Seen.find("reparseSlaveConfiguration", At + 1))
            ++Count;
        return Count;
    }

    bool RecordLeft() const {
        return std::filesystem::exists(Dir.File("nuvaro-proxy-restore.txt"));
    }

    const std::string KioSlaveRc;
    TSilentPort Proxy;
    TProcess Monitor;
};

TEST_P(ShellKilledTest, TheUsersSettingIsBackWithoutAStart) {
    StartShell(Proxy.Port());
    ASSERT_EQ(Run({"--click", "SystemProxy1"}).ExitCode, 0);
    ASSERT_TRUE(IsOurs()) << TTempDir::Read(Dir.File("shell.err"));
    ASSERT_TRUE(RecordLeft());

    Shell->Kill();
    EXPECT_TRUE(WaitUntil([this] { return IsUsers() && !RecordLeft(); }, 30s))
        << (Kde() ? ReadFile(KioSlaveRc) : GnomeProxyValue("", "mode"));
    if (Kde()) {
        EXPECT_TRUE(WaitUntil([this] { return KioSignals() == 2; }, 20s))
            << ReadFile(Dir.File("monitor.out"));
    }
}

// A start right after the kill is not kept out by the put-back, and ends with the user's setting.
TEST_P(ShellKilledTest, AStartAtOnceAfterTheKillRuns) {
    StartShell(Proxy.Port());
    ASSERT_EQ(Run({"--click", "SystemProxy1"}).ExitCode, 0);
    ASSERT_TRUE(IsOurs());

    Shell->Kill();
    // Nothing listens at this start's port: the setting is not made again.
    StartShell(FreePort());
    ASSERT_EQ(Run({"--click", "ShutDown1"}).ExitCode, 0);
    ASSERT_TRUE(Shell->WaitExit(60s));
    EXPECT_TRUE(WaitUntil([this] { return IsUsers() && !RecordLeft(); }, 30s));
}

INSTANTIATE_TEST_SUITE_P(Desktops, ShellKilledTest, ::testing::Values("GNOME", "KDE"),
                         [](const auto& Info) { return std::string(Info.param); });

}  // namespace
}  // namespace test
}  // namespace nuvaro
