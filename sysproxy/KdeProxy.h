#pragma once

#include <QDBusConnection>
#include <memory>
#include <string>
#include <vector>

#include "sysproxy/ProxyBackend.h"

namespace nuvaro {

// The reason the item gives where an administrator has locked KDE's proxy settings.
extern const char* const kKdeProxyLockedReason;

// True when KDE's kiosk lock holds the proxy settings in the user's kioslaverc or in one of the
// system's (read before it, from $XDG_CONFIG_DIRS): KDE's own settings write nothing then, and
// neither does the shell. A file that is not there or cannot be read locks nothing.
bool KdeProxyLocked(const std::string& KioSlaveRcPath,
                    const std::vector<std::string>& SystemRcPaths);

// KDE's proxy setting: the [Proxy Settings] group of the user's kioslaverc (ProxyType, httpProxy,
// httpsProxy, NoProxyFor, ReversedException) written as KDE's own settings write it, then KIO's
// reparseSlaveConfiguration signal on Bus, on which KDE's programs read it again. A write raises
// ETextError, writing nothing, while the settings are locked (KdeProxyLocked).
std::unique_ptr<IProxyBackend> MakeKdeProxy(std::string KioSlaveRcPath, QDBusConnection Bus,
                                            std::vector<std::string> SystemRcPaths = {});

}  // namespace nuvaro
