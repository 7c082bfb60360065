#pragma once

#include <QDBusConnection>
#include <memory>
#include <string>

#include "sysproxy/ProxyBackend.h"

namespace nuvaro {

// KDE's proxy setting: the [Proxy Settings] group of the user's kioslaverc (ProxyType, httpProxy,
// httpsProxy, NoProxyFor, ReversedException) written as KDE's own settings write it, then KIO's
// reparseSlaveConfiguration signal on Bus, on which KDE's programs read it again.
std::unique_ptr<IProxyBackend> MakeKdeProxy(std::string KioSlaveRcPath, QDBusConnection Bus);

}  // namespace nuvaro
