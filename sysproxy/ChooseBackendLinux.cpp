#include <QDBusConnection>
#include <array>
#include <string_view>

#include "config/Translatable.h"
#include "sysproxy/ChooseBackend.h"
#include "sysproxy/GnomeProxy.h"
#include "sysproxy/KdeProxy.h"

namespace nuvaro {

namespace {

// The desktops that take their proxy from org.gnome.system.proxy.
constexpr std::array<std::string_view, 5> kGnomeReaders = {"GNOME", "Cinnamon", "X-Cinnamon",
                                                           "Budgie", "Unity"};

// XDG_CURRENT_DESKTOP is a list separated by colons.
bool Names(std::string_view Desktops, std::string_view Name) {
    while (!Desktops.empty()) {
        const size_t Colon = Desktops.find(':');
        if (Desktops.substr(0, Colon) == Name) return true;
        if (Colon == std::string_view::npos) break;
        Desktops.remove_prefix(Colon + 1);
    }
    return false;
}

std::string KioSlaveRc(const TEnvFn& GetEnv) {
    const char* Config = GetEnv("XDG_CONFIG_HOME");
    if (Config != nullptr && *Config == '/') return std::string(Config) + "/kioslaverc";
    const char* Home = GetEnv("HOME");
    return std::string(Home != nullptr ? Home : "") + "/.config/kioslaverc";
}

}  // namespace

TBackendChoice ChooseProxyBackend(const TEnvFn& GetEnv) {
    const char* Value = GetEnv("XDG_CURRENT_DESKTOP");
    const std::string_view Desktops = Value != nullptr ? Value : "";
    if (Names(Desktops, "KDE"))
        return {MakeKdeProxy(KioSlaveRc(GetEnv), QDBusConnection::sessionBus()), {}};
    bool Reader = Desktops.empty();
    for (const std::string_view Name : kGnomeReaders) Reader = Reader || Names(Desktops, Name);
    if (!Reader)
        return {nullptr,
                NUVARO_TEXT("Messages",
                            "This desktop keeps no proxy setting the shell can change; programs "
                            "that read http_proxy and https_proxy can be pointed at the proxy by "
                            "hand.")};
    if (!GnomeProxySchemaInstalled())
        return {nullptr,
                NUVARO_TEXT("Messages",
                            "GNOME's proxy settings (org.gnome.system.proxy) are not installed; "
                            "programs that read http_proxy and https_proxy can be pointed at the "
                            "proxy by hand.")};
    return {MakeGnomeProxy(), {}};
}

}  // namespace nuvaro
