/*
 * Starts the helper processes a desktop test runs against: a D-Bus session bus, a headless weston
 * or sway, and the tray watcher. The bus and compositor constructors share one pattern: make a
 * private folder, spawn the program with its stderr going to a log in LogDir, then poll until its
 * Unix socket accepts or the process dies, throwing in the latter case or at the time limit. An
 * object that was constructed can therefore be connected to at once. The tray host differs: it
 * spawns nothing until Start, and Start does not wait.
 */
#include "desktop/Session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace nuvaro {

namespace {

using namespace std::chrono_literals;

// Upper bound for each wait below, swaymsg included; a start normally ends sooner, as soon as the
// socket accepts.
constexpr auto kStartLimit = 30s;

}  // namespace

TSessionBus::TSessionBus(const std::string& LogDir)
    : Dir_(std::make_unique<TTempDir>("nuvaro-bus")) {
    const std::string Socket = Dir_->Path() + "/bus";
    const std::string Config = Dir_->Path() + "/session.conf";
    WriteFile(Config,
              "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig>\n"
              "  <type>session</type>\n"
              "  <listen>unix:path=" +
                  Socket +
                  "</listen>\n"
                  "  <auth>EXTERNAL</auth>\n"
                  "  <policy context=\"default\">\n"
                  "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                  "    <allow eavesdrop=\"true\"/>\n"
                  "    <allow own=\"*\"/>\n"
                  "  </policy>\n"
                  "</busconfig>\n");
    TSpawn Spawn;
    Spawn.Argv = {"/usr/bin/dbus-daemon", "--nofork", "--config-file=" + Config};
    Spawn.Env = InheritedEnv({});
    Spawn.StderrPath = LogDir + "/dbus-daemon.log";
    Daemon_ = TProcess(Spawn);
    // The wait also ends when the process exits, so its success alone does not mean the bus is up;
    // the second Running() tells the two apart.
    if (!WaitUntil([&] { return UnixSocketAccepts(Socket) || !Daemon_.Running(); }, kStartLimit) ||
        !Daemon_.Running())
        throw std::runtime_error("dbus-daemon did not start; see " + LogDir + "/dbus-daemon.log");
    Address_ = "unix:path=" + Socket;
}

// Runs before the members are destroyed, so the daemon is stopped while the folder holding its
// socket still exists.
TSessionBus::~TSessionBus() {
    Daemon_.Stop();
}

TWeston::TWeston(const std::string& LogDir)
    : Runtime_(std::make_unique<TTempDir>("nuvaro-weston")) {
    const std::string Name = "wayland-test";
    TSpawn Spawn;
    Spawn.Argv = {"/usr/bin/weston", "--backend=headless-backend.so", "--socket=" + Name,
                  "--idle-time=0"};
    Spawn.Env = InheritedEnv(
        {{"XDG_RUNTIME_DIR", Runtime_->Path()}, {"WAYLAND_DISPLAY", ""}, {"DISPLAY", ""}});
    Spawn.StderrPath = LogDir + "/weston.log";
    Weston_ = TProcess(Spawn);
    Socket_ = Runtime_->Path() + "/" + Name;
    if (!WaitUntil([&] { return UnixSocketAccepts(Socket_) || !Weston_.Running(); }, kStartLimit) ||
        !Weston_.Running())
        throw std::runtime_error("weston did not start; see " + LogDir + "/weston.log");
}

TWeston::~TWeston() {
    Weston_.Stop();
}

bool TSway::Available() {
    // Both programs are needed: sway itself, and swaymsg for Tree().
    return access("/usr/bin/sway", X_OK) == 0 && access("/usr/bin/swaymsg", X_OK) == 0;
}

TSway::TSway(const std::string& LogDir) : Runtime_(std::make_unique<TTempDir>("nuvaro-sway")) {
    namespace fs = std::filesystem;
    const std::string Dir = Runtime_->Path();
    const std::string Config = Dir + "/config";
    WriteFile(Config, "output HEADLESS-1 resolution 1280x800\n");
    TSpawn Spawn;
    Spawn.Argv = {"/usr/bin/sway", "-c", Config};
    if (geteuid() == 0) {
        // Its runtime folder must be its own, mode 0700.
        constexpr uid_t kNobody = 65534;
        // The iterator yields what is inside Dir but not Dir itself, which is why Dir gets its own
        // chown afterwards.
        for (const auto& Entry : fs::recursive_directory_iterator(Dir))
            if (chown(Entry.path().c_str(), kNobody, kNobody) != 0)
                throw std::runtime_error("cannot hand " + Entry.path().string() + " to nobody");
        if (chown(Dir.c_str(), kNobody, kNobody) != 0 || chmod(Dir.c_str(), 0755) != 0)
            throw std::runtime_error("cannot hand " + Dir + " to nobody");
        // Made after the loop above, so it needs its own change of owner.
        fs::create_directory(Dir + "/run");
        if (chown((Dir + "/run").c_str(), kNobody, kNobody) != 0 ||
            chmod((Dir + "/run").c_str(), 0700) != 0)
            throw std::runtime_error("cannot make sway's runtime folder");
        // setpriv drops to user and group 65534 and then executes sway in its own place, so the
        // process id held by Sway_ is sway's.
        Spawn.Argv.insert(Spawn.Argv.begin(),
                          {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    } else {
        fs::create_directory(Dir + "/run");
        fs::permissions(Dir + "/run", fs::perms::owner_all);
    }
    const std::string Run = Dir + "/run";
    Spawn.Env = InheritedEnv({{"XDG_RUNTIME_DIR", Run},
                              {"HOME", Dir},
                              {"WAYLAND_DISPLAY", ""},
                              {"DISPLAY", ""},
                              {"SWAYSOCK", ""},
                              {"WLR_BACKENDS", "headless"},
                              {"WLR_LIBINPUT_NO_DEVICES", "1"}});
    Spawn.StderrPath = LogDir + "/sway.log";
    Sway_ = TProcess(Spawn);
    Socket_ = Run + "/wayland-1";
    // The IPC socket's full name is not known beforehand, so each poll looks for its prefix in the
    // runtime folder. Ready needs both sockets to accept, since clients use one and Tree() the
    // other; an exited sway also ends the wait.
    const auto Ready = [&] {
        for (const auto& Entry : fs::directory_iterator(Run))
            if (Entry.path().filename().string().rfind("sway-ipc.", 0) == 0)
                Ipc_ = Entry.path().string();
        return (!Ipc_.empty() && UnixSocketAccepts(Socket_) && UnixSocketAccepts(Ipc_)) ||
               !Sway_.Running();
    };
    if (!WaitUntil(Ready, kStartLimit) || !Sway_.Running())
        throw std::runtime_error("sway did not start; see " + LogDir + "/sway.log");
}

TSway::~TSway() {
    Sway_.Stop();
}

std::string TSway::Tree() const {
    TSpawn Spawn;
    Spawn.Argv = {"/usr/bin/swaymsg", "-s", Ipc_, "-r", "-t", "get_tree"};
    Spawn.Env = InheritedEnv({});
    return RunCommand(Spawn, kStartLimit).Out;
}

TTrayHost::TTrayHost(const std::string& BusAddress, const std::string& LogDir)
    : BusAddress_(BusAddress), LogDir_(LogDir) {}

// Returns before the watcher owns its bus name; callers have to wait for it, as StartHost in the
// fixture does by polling the probe.
void TTrayHost::Start() {
    TSpawn Spawn;
    Spawn.Argv = {NUVARO_SNI_WATCHER_BIN};
    Spawn.Env = InheritedEnv({{"DBUS_SESSION_BUS_ADDRESS", BusAddress_}, {"DISPLAY", ""}});
    Spawn.StdoutPath = LogDir_ + "/sni_watcher.out";
    Spawn.StderrPath = LogDir_ + "/sni_watcher.err";
    Watcher_ = TProcess(Spawn);
}

}  // namespace nuvaro
