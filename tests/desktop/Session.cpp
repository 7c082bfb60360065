#include "desktop/Session.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace nuvaro {

namespace {

using namespace std::chrono_literals;

constexpr auto kStartLimit = 30s;

bool SocketAccepts(const std::string& Path) {
    sockaddr_un A{};
    A.sun_family = AF_UNIX;
    if (Path.size() >= sizeof A.sun_path) return false;
    std::memcpy(A.sun_path, Path.c_str(), Path.size() + 1);
    int Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Fd < 0) return false;
    bool Ok = connect(Fd, reinterpret_cast<sockaddr*>(&A), sizeof A) == 0;
    close(Fd);
    return Ok;
}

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
    if (!WaitUntil([&] { return SocketAccepts(Socket) || !Daemon_.Running(); }, kStartLimit) ||
        !Daemon_.Running())
        throw std::runtime_error("dbus-daemon did not start; see " + LogDir + "/dbus-daemon.log");
    Address_ = "unix:path=" + Socket;
}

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
    if (!WaitUntil([&] { return SocketAccepts(Socket_) || !Weston_.Running(); }, kStartLimit) ||
        !Weston_.Running())
        throw std::runtime_error("weston did not start; see " + LogDir + "/weston.log");
}

TWeston::~TWeston() {
    Weston_.Stop();
}

TTrayHost::TTrayHost(const std::string& BusAddress, const std::string& LogDir)
    : BusAddress_(BusAddress), LogDir_(LogDir) {}

void TTrayHost::Start() {
    TSpawn Spawn;
    Spawn.Argv = {NUVARO_SNI_WATCHER_BIN};
    Spawn.Env = InheritedEnv({{"DBUS_SESSION_BUS_ADDRESS", BusAddress_}, {"DISPLAY", ""}});
    Spawn.StdoutPath = LogDir_ + "/sni_watcher.out";
    Spawn.StderrPath = LogDir_ + "/sni_watcher.err";
    Watcher_ = TProcess(Spawn);
}

}  // namespace nuvaro
