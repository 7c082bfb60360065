#include "tray/TrayFixture.h"

#include <ctime>
#include <filesystem>
#include <iostream>

namespace nuvaro {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ConfigText(const TConfigOptions& Options, int ProxyPort) {
    // The option strings go in verbatim, with no quoting, so a line feed inside one would start a
    // new configuration line.
    std::string Text =
        "[server]\n"
        "  port = 2002\n"
        "  log = " +
        Options.Log +
        "\n"
        "  datatimeout = 180\n"
        "[remote]\n"
        "  name = nuvarohub\n"
        "  server = " +
        Options.Server + ":" + std::to_string(Options.ServerPort) +
        "\n"
        "  login = " +
        Options.Login +
        "\n"
        "  passwd = " +
        Options.Passwd +
        "\n"
        "  mtu = 500\n"
        "  mru = 500\n"
        "  speed_in = " +
        Options.SpeedIn +
        "\n"
        "  speed_out = " +
        Options.SpeedOut +
        "\n"
        "[local]\n"
        "  remote = nuvarohub\n"
        "  port = 127.0.0.1:" +
        std::to_string(ProxyPort) +
        "\n"
        "  service_int = 0\n";
    // Balance follows its header as it is, so its lines must bring their own line feeds.
    if (!Options.Balance.empty()) Text += "[balance]\n" + Options.Balance;
    return Text;
}

std::string LogDate(int DaysFromToday) {
    // Steps in spans of 86400 seconds before the conversion to local time: -1 gives the local date
    // of 24 hours ago.
    std::time_t Now = std::time(nullptr) + static_cast<std::time_t>(DaysFromToday) * 86400;
    std::tm Local{};
    localtime_r(&Now, &Local);
    char Buf[16];
    std::strftime(Buf, sizeof Buf, "%d/%m/%y", &Local);
    return Buf;
}

void TTrayTest::SetUp() {
    // GTEST_SKIP returns from SetUp, and the test body does not run; TearDown still does, with the
    // three pointers null.
    for (const auto& [Name, Path] :
         {std::pair{"nuvaro_shell", TBuild::Shell()}, std::pair{"nuvaro_daemon", TBuild::Daemon()},
          std::pair{"nuvaro_sites", TBuild::Sites()}})
        if (Path.empty()) GTEST_SKIP() << Name << " is not part of this build";
    // Clears what an earlier run of the same test left. TearDown does not delete the folder, so a
    // failed run can be looked into.
    fs::remove_all(RunDir());
    fs::create_directories(RunDir());
    Desktop = std::make_unique<TDesktop>(RunDir());
    Sites = std::make_unique<TSites>(RunDir(), kLogin, kPasswd, kBalance);
    ProxyPort = FreePort();
}

void TTrayTest::TearDown() {
    // The diagnostics need the shell object, so they are printed before the reset. Shell is null
    // when the test was skipped or never started one.
    if (Shell != nullptr && HasFailure()) std::cerr << Shell->Diagnostics() << "\n";
    Shell.reset();
    Sites.reset();
    Desktop.reset();
}

std::string TTrayTest::RunDir() const {
    const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string Name = std::string(Info->test_suite_name()) + "." + Info->name();
    // Parameterised tests have slashes in both names: suite CommaLocales/TLocaleTrayTest becomes
    // CommaLocales_TLocaleTrayTest, so each run stays one folder directly under runs.
    for (char& C : Name)
        if (C == '/') C = '_';
    return TBuild::ArtifactDir() + "/runs/" + Name;
}

TEnv TTrayTest::ShellEnv() const {
    TEnv Env = Desktop != nullptr ? Desktop->Env() : TEnv{};
    // The XEmbed tray: a StatusNotifier watcher on the test's own session bus must not take the
    // icon. Tests of StatusNotifier trays give the shell a bus of their own.
    Env["DBUS_SESSION_BUS_ADDRESS"] = "";
    for (const auto& [Name, Value] : Sites->SettingsEnv()) Env[Name] = Value;
    const char* Servers[5] = {"NUVARO_SERVER_EU", "NUVARO_SERVER_RU_M10", "NUVARO_SERVER_RU_M9",
                              "NUVARO_SERVER_UA", "NUVARO_SERVER_USA"};
    // The names must keep the order of kServerAddresses. Index 0 is the EU server, and it is also
    // TConfigOptions' default Server, which is why the menu starts with that server checked.
    for (int I = 0; I < 5; ++I) Env[Servers[I]] = kServerAddresses[I];
    // The daemon sits in the working directory under its default name.
    Env["NUVARO_DAEMON"] = "";
    Env["NUVARO_HTTP_TIMEOUT"] = "10";
    // A desktop without a proxy setting the shell changes: the user's own is never touched.
    Env["XDG_CURRENT_DESKTOP"] = "X-Nuvaro-Test";
    // Every request goes through the daemon's proxy alone, whatever the test's environment holds.
    for (const char* Proxy : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY",
                              "all_proxy", "NO_PROXY", "no_proxy"})
        Env[Proxy] = "";
    return Env;
}

void TTrayTest::StartShell(const std::string& Config, bool CreateClientLog, const TEnv& Extra) {
    TEnv Env = ShellEnv();
    // Extra is applied last and by assignment, so a test can override any setting that ShellEnv
    // made.
    for (const auto& [Name, Value] : Extra) Env[Name] = Value;
    // The run object comes before the files because its PathOf says where they go; the process
    // starts last, when they all lie in place.
    Shell = std::make_unique<TShellRun>(RunDir() + "/work", Env);
    std::error_code Ec;
    // A hard link spares copying the program for every test. It fails across file systems, for
    // one, and then the copy steps in, which throws if it fails too.
    fs::create_hard_link(TBuild::Daemon(), Shell->PathOf("nuvaro_daemon"), Ec);
    if (Ec) fs::copy_file(TBuild::Daemon(), Shell->PathOf("nuvaro_daemon"));
    fs::copy_file(TBuild::CaBundle(), Shell->PathOf("curl-ca-bundle.crt"));
    if (!Config.empty()) WriteFile(Shell->PathOf("nuvaro.conf"), Config);
    if (CreateClientLog) WriteFile(Shell->PathOf("client.log"), "");
    Shell->Start();
}

TWindowInfo TTrayTest::OpenMenu() {
    std::vector<TWindowInfo> Icons;
    // The condition assigns Icons on each poll, so after success the list is the one that ended
    // the wait.
    if (!WaitUntil([&] { return !(Icons = Desktop->EmbeddedIcons("nuvaro_shell")).empty(); }, 30s))
        return {};
    const TWindowInfo Icon = Icons.front();
    // Button 3 is the right one. TrayIconTest.cpp works out the expected menu position from the
    // same offsets, 11 and 13, so the two must change together.
    if (!Desktop->Xdotool(
            {"mousemove", "--window", std::to_string(Icon.Id), "11", "13", "click", "3"}))
        return {};
    TWindowInfo Menu;
    WaitUntil(
        [&] {
            // The icon is itself a window of the shell; its Id and the height limit keep it and
            // other small windows from being taken for the menu.
            for (const auto& W : Desktop->VisibleWindows("nuvaro_shell"))
                if (W.Id != Icon.Id && W.Height > 100) {
                    Menu = W;
                    return true;
                }
            return false;
        },
        30s);
    // After a timeout Menu still has its default values, which callers recognise by Id 0.
    return Menu;
}

}  // namespace nuvaro
