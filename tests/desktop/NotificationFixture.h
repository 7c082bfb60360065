#pragma once

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/Session.h"
#include "tray/TrayFixture.h"

namespace nuvaro {

// One Notify call as the test's notification server wrote it.
struct TNotifyCall {
    std::string App, Replaces, Icon, Summary, Body, Actions, Hints;
};

inline std::string Unescaped(const std::string& Field) {
    std::string Text;
    for (size_t I = 0; I < Field.size(); ++I) {
        if (Field[I] != '\\' || I + 1 == Field.size()) {
            Text += Field[I];
            continue;
        }
        const char Next = Field[++I];
        Text += Next == 'n' ? '\n' : Next == 't' ? '\t' : Next;
    }
    return Text;
}

// The shell with the desktop's notification server on its session bus: the test's own, which
// records every call and chooses an action on SIGUSR1.
class TNotificationTest : public TTrayTest {
protected:
    void SetUp() override {
        TTrayTest::SetUp();
        if (IsSkipped()) return;
        Bus = std::make_unique<TSessionBus>(RunDir());
    }

    void TearDown() override {
        TTrayTest::TearDown();
        Server.Stop();
        Bus.reset();
    }

    void StartServer(const std::vector<std::string>& Capabilities) {
        TSpawn Spawn;
        Spawn.Argv = {NUVARO_FAKE_NOTIFICATIONS_BIN};
        Spawn.Argv.insert(Spawn.Argv.end(), Capabilities.begin(), Capabilities.end());
        Spawn.Env = InheritedEnv(
            {{"DBUS_SESSION_BUS_ADDRESS", Bus->Address()}, {"QT_QPA_PLATFORM", "offscreen"}});
        Spawn.StdoutPath = RunDir() + "/notifications.out";
        Spawn.StderrPath = RunDir() + "/notifications.err";
        Server = TProcess(Spawn);
        ASSERT_TRUE(WaitUntil([&] { return ReadFile(Spawn.StdoutPath) == "ready\n"; },
                              std::chrono::seconds(30)))
            << ReadFile(Spawn.StderrPath);
    }

    // WithBus false: the shell has no session bus. (Without an address at all, libdbus would
    // start one of its own for the display where dbus-launch is installed.) The configuration is
    // Options', the settings ShellEnv's with Extra's.
    void StartShellHere(bool WithBus = true, TConfigOptions Options = {}, TEnv Extra = {}) {
        Options.Log = "daemon.log";  // the notification names the log the configuration names
        Extra["DBUS_SESSION_BUS_ADDRESS"] =
            WithBus ? Bus->Address() : "unix:path=" + RunDir() + "/no-such-bus";
        StartShell(ConfigText(Options, ProxyPort), false, Extra);
        ASSERT_TRUE(Shell->WaitReady()) << Shell->Diagnostics();
        ASSERT_TRUE(WaitDaemon(0)) << Shell->Diagnostics();
    }

    // Waits for a daemon other than Previous that serves the proxy; true when there is one.
    bool WaitDaemon(pid_t Previous) {
        return WaitUntil(
            [&] {
                const std::vector<pid_t> Pids = Shell->DaemonPids();
                return Pids.size() == 1 && Pids.front() != Previous && PortAccepts(ProxyPort);
            },
            std::chrono::seconds(30));
    }

    std::vector<TNotifyCall> Calls() const {
        std::vector<TNotifyCall> Found;
        std::istringstream Lines(ReadFile(RunDir() + "/notifications.out"));
        std::string Line;
        while (std::getline(Lines, Line)) {
            std::vector<std::string> Fields;
            std::istringstream Parts(Line);
            std::string Part;
            while (std::getline(Parts, Part, '\t')) Fields.push_back(Unescaped(Part));
            Fields.resize(8);
            if (Fields[0] == "Notify")
                Found.push_back(
                    {Fields[1], Fields[2], Fields[3], Fields[4], Fields[5], Fields[6], Fields[7]});
        }
        return Found;
    }

    bool WaitCalls(size_t Count) {
        return WaitUntil([&] { return Calls().size() >= Count; }, std::chrono::seconds(30));
    }

    std::unique_ptr<TSessionBus> Bus;
    TProcess Server;
};

}  // namespace nuvaro
