#include "servers/ServerRules.h"

namespace nuvaro {

std::optional<TProxy> ChooseProxy(const TConfig& Config, const TSettings& Settings) {
    std::optional<TProxy> Proxy;
    for (int32_t R = 0; R < Config.RemoteCount; ++R) {
        const TRemoteParams& Remote = Config.GetRemote(R);
        if (!Settings.IsKnownServer(Remote.ServerHost)) continue;
        for (int32_t L = 0; L < Remote.LocalCount; ++L) {
            const TLocalParams& Local = Remote.GetLocal(L);
            if (!Local.IsExternal && Local.ServiceInt == 0) Proxy = TProxy{Local.Host, Local.Port};
        }
    }
    return Proxy;
}

std::vector<const TKnownServer*> ServersInUse(const TConfig& Config, const TSettings& Settings) {
    std::vector<const TKnownServer*> InUse;
    for (const TKnownServer& Server : Settings.KnownServers)
        for (int32_t R = 0; R < Config.RemoteCount; ++R)
            if (Config.GetRemote(R).ServerHost == Server.Address) {
                InUse.push_back(&Server);
                break;
            }
    return InUse;
}

const TKnownServer* CurrentServer(const TConfig& Config, const TSettings& Settings) {
    if (Config.RemoteCount <= 0) return nullptr;
    for (const TKnownServer& Server : Settings.KnownServers)
        if (Config.GetRemote(0).ServerHost == Server.Address) return &Server;
    return nullptr;
}

void SwitchServer(TConfig& Config, const TSettings& Settings, const TKnownServer& Server) {
    for (int32_t R = 0; R < Config.RemoteCount; ++R) {
        TRemoteParams& Remote = Config.GetRemote(R);
        if (Remote.ServerHost != Server.Address && Settings.IsKnownServer(Remote.ServerHost))
            Remote.ServerHost = Server.Address;
    }
}

}  // namespace nuvaro
