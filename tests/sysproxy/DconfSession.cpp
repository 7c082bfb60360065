#include "tests/sysproxy/DconfSession.h"

#include <gio/gio.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace nuvaro {

GSettings* OpenGnomeProxy(const std::string& Child) {
    return g_settings_new(Child.empty() ? "org.gnome.system.proxy"
                                        : ("org.gnome.system.proxy." + Child).c_str());
}

std::string GnomeProxyValue(const std::string& Child, const char* Key) {
    GSettings* Settings = OpenGnomeProxy(Child);
    GVariant* Value = g_settings_get_value(Settings, Key);
    gchar* Printed = g_variant_print(Value, FALSE);
    std::string Text = Printed;
    g_free(Printed);
    g_variant_unref(Value);
    g_object_unref(Settings);
    return Text;
}

TDconfSession::TDconfSession(const std::string& LogDir)
    : Dir_(std::make_unique<TTempDir>("nuvaro-dconf")) {
    const std::string Socket = Dir_->Path() + "/bus";
    const std::string Config = Dir_->Path() + "/session.conf";
    // The runtime folder is private, as a session's is: the shell's control channel goes there, so
    // that shells of tests run side by side never meet.
    for (const char* Sub : {"/config", "/runtime"}) {
        std::filesystem::create_directory(Dir_->Path() + Sub);
        std::filesystem::permissions(Dir_->Path() + Sub, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
    }
    std::ofstream(Config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                             "Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n  <type>session</type>\n"
                             "  <listen>unix:path="
                          << Socket
                          << "</listen>\n  <auth>EXTERNAL</auth>\n"
                             "  <standard_session_servicedirs/>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n"
                             "  </policy>\n</busconfig>\n";
    Env_ = {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + Socket},
            {"XDG_CONFIG_HOME", Dir_->Path() + "/config"},
            {"XDG_RUNTIME_DIR", Dir_->Path() + "/runtime"},
            {"GSETTINGS_BACKEND", "dconf"}};
    TSpawn Spawn;
    Spawn.Argv = {"/usr/bin/dbus-daemon", "--nofork", "--config-file=" + Config};
    // The services the bus starts inherit its environment, so dconf writes in the folder.
    Spawn.Env = InheritedEnv(Env_);
    Spawn.StderrPath = LogDir + "/dbus-daemon.log";
    Daemon_ = TProcess(Spawn);
    if (!WaitUntil([&] { return UnixSocketAccepts(Socket) || !Daemon_.Running(); },
                   std::chrono::seconds(20)) ||
        !Daemon_.Running())
        throw std::runtime_error("dbus-daemon did not start; see " + LogDir + "/dbus-daemon.log");
}

TDconfSession::~TDconfSession() {
    // GLib's shared session connection ends its process with SIGTERM when its bus goes away:
    // the test's own process, which read the settings through it, is told to stay.
    if (GDBusConnection* Bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
        g_dbus_connection_set_exit_on_close(Bus, FALSE);
        g_object_unref(Bus);
    }
    Daemon_.Stop();
}

void TDconfSession::Apply() const {
    for (const auto& [Name, Value] : Env_) setenv(Name.c_str(), Value.c_str(), 1);
}

}  // namespace nuvaro
