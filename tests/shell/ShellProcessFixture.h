#pragma once

// The real nuvaro_shell as a process, with the fake daemon and without a display: its folder,
// environment and the commands of its control channel.
#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/SilentPort.h"
#include "support/TempDir.h"
#include "tests/shell/Record.h"
#include "tray/Process.h"

namespace nuvaro::test {

using namespace std::chrono_literals;

inline std::string Config(int ProxyPort) {
    return "[server]\nport = 2002\n[remote]\nname = a\nserver = 192.0.2.1:2002\nlogin = user\n"
           "passwd = secret\nspeed_in = 16000:25000\nspeed_out = 1000:4000\n[local]\nremote = a\n"
           "port = 127.0.0.1:" +
           std::to_string(ProxyPort) + "\nservice_int = 0\n";
}

// The environment of a shell without a display whose control channel is in Dir's own 0700 "run"
// and whose settings file is in Dir's "config", never the user's own.
inline TEnv HeadlessShellEnv(const TTempDir& Dir) {
    std::filesystem::create_directory(Dir.File("run"));
    std::filesystem::permissions(Dir.File("run"), std::filesystem::perms::owner_all);
    return {{"QT_QPA_PLATFORM", "offscreen"},
            {"DISPLAY", ""},
            {"WAYLAND_DISPLAY", ""},
            {"XDG_RUNTIME_DIR", Dir.File("run")},
            {"XDG_CONFIG_HOME", Dir.File("config")}};
}

class ShellProcessTest : public ::testing::Test {
protected:
    ShellProcessTest() {
        // Orphans of the shell come to the test, so that a daemon outliving its shell shows.
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        Env = HeadlessShellEnv(Dir);
        // Nothing listens on these ports: every request fails at once, nothing leaves the host.
        Env["NUVARO_DAEMON"] = NUVARO_FAKE_DAEMON_BIN;
        Env["NUVARO_FAKE_DAEMON_RECORD"] = Dir.File("record");
        Env["NUVARO_BALANCE_URL"] = "http://127.0.0.1:" + std::to_string(FreePort());
        Env["NUVARO_HTTP_TIMEOUT"] = "5";
    }
    ~ShellProcessTest() override { prctl(PR_SET_CHILD_SUBREAPER, 0); }

    // Starts the shell with its proxy at ProxyPort and waits until it answers and, unless told
    // otherwise, until its start-up has run.
    void StartShell(int ProxyPort = FreePort(), bool AfterStartUp = true) {
        Dir.Write("nuvaro.conf", Config(ProxyPort));
        std::vector<std::string> Argv = Launcher;
        Argv.emplace_back(NUVARO_SHELL_BIN);
        Argv.insert(Argv.end(), ShellArguments.begin(), ShellArguments.end());
        Shell = std::make_unique<TProcess>(TSpawn{Argv, InheritedEnv(Env), Dir.Path.string(),
                                                  Dir.File("shell.out"), Dir.File("shell.err")});
        ASSERT_TRUE(WaitUntil([this] { return Run({"--status"}).ExitCode == 0; }, 60s))
            << TTempDir::Read(Dir.File("shell.err"));
        // The channel answers at once; a click on a separator runs in its turn, after start-up.
        if (AfterStartUp) {
            ASSERT_EQ(Run({"--click", "N5"}).ExitCode, 0);
        }
    }

    TProcess StartClick(const std::string& Name) {
        return TProcess(TSpawn{{NUVARO_SHELL_BIN, "--click", Name},
                               InheritedEnv(Env),
                               Dir.Path.string(),
                               Dir.File("click.out"),
                               {}});
    }

    TRunResult Run(std::vector<std::string> Arguments) {
        Arguments.insert(Arguments.begin(), NUVARO_SHELL_BIN);
        return RunCommand({Arguments, InheritedEnv(Env), Dir.Path.string(), {}, {}}, 60s);
    }

    pid_t DaemonPid() {
        const TRecord Record = WaitForRecord(Dir.File("record"));
        return Record.empty() ? 0 : std::stoi(Record.at("pid"));
    }

    std::string SocketPath() const { return Dir.File("run/nuvaro-shell"); }

    TTempDir Dir;
    TEnv Env;
    // What starts the shell, before its own path: a wrapper that sets its limits, say.
    std::vector<std::string> Launcher;
    // What follows the shell's path.
    std::vector<std::string> ShellArguments;
    std::unique_ptr<TProcess> Shell;
};

}  // namespace nuvaro::test
