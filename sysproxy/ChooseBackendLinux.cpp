#include <QDBusConnection>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "config/Translatable.h"
#include "sysproxy/ChooseBackend.h"
#include "sysproxy/GSettingsSchemas.h"
#include "sysproxy/GnomeProxy.h"
#include "sysproxy/KdeProxy.h"
#include "sysproxy/LazyProxyBackend.h"
#include "user/WorkFolder.h"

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

// The system's kioslaverc files, which KDE reads before the user's: one in each configuration
// folder of the system.
std::vector<std::string> SystemKioSlaveRcs(const TEnvFn& GetEnv) {
    std::vector<std::string> Paths;
    for (const std::string& Dir : ConfigDirs(GetEnv)) Paths.push_back(Dir + "/kioslaverc");
    return Paths;
}

}  // namespace

TBackendChoice ChooseProxyBackend(const TEnvFn& GetEnv, const TMakeBackend& MakeGnome) {
    const char* Value = GetEnv("XDG_CURRENT_DESKTOP");
    const std::string_view Desktops = Value != nullptr ? Value : "";
    if (Names(Desktops, "KDE")) {
        const std::string UsersRc = KioSlaveRc(GetEnv);
        std::vector<std::string> SystemRcs = SystemKioSlaveRcs(GetEnv);
        if (KdeProxyLocked(UsersRc, SystemRcs)) return {nullptr, kKdeProxyLockedReason};
        return {MakeKdeProxy(UsersRc, QDBusConnection::sessionBus(), std::move(SystemRcs)), {}};
    }
    bool Reader = Desktops.empty();
    for (const std::string_view Name : kGnomeReaders) Reader = Reader || Names(Desktops, Name);
    if (!Reader)
        return {nullptr,
                NUVARO_TEXT("Messages",
                            "This desktop keeps no proxy setting the shell can change; programs "
                            "that read http_proxy and https_proxy can be pointed at the proxy by "
                            "hand.")};
    if (!GSettingsSchemaInstalled(kGnomeProxySchema, GetEnv))
        return {nullptr,
                NUVARO_TEXT("Messages",
                            "GNOME's proxy settings (org.gnome.system.proxy) are not installed; "
                            "programs that read http_proxy and https_proxy can be pointed at the "
                            "proxy by hand.")};
    return {std::make_unique<TLazyProxyBackend>(kGnomeDesktop, MakeGnome), {}};
}

}  // namespace nuvaro
