#pragma once

#include <memory>

#include "sysproxy/ProxyBackend.h"

namespace nuvaro {

// The user's WinINet proxy setting: ProxyEnable, ProxyServer, ProxyOverride and AutoConfigURL under
// HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings, then InternetSetOption's
// settings-changed and refresh, on which WinINet's programs take it up.
std::unique_ptr<IProxyBackend> MakeWinInetProxy();

}  // namespace nuvaro
