#pragma once

#include <functional>
#include <memory>
#include <string>

#include "builtin/Settings.h"
#include "sysproxy/ProxyBackend.h"

namespace nuvaro {

// The desktop's proxy setting the shell can change, or none with the reason the user is told.
struct TBackendChoice {
    std::unique_ptr<IProxyBackend> Backend;
    std::string Reason;  // empty when there is a backend
};

using TMakeBackend = std::function<std::unique_ptr<IProxyBackend>()>;

// KDE when XDG_CURRENT_DESKTOP names it; GNOME's settings when their schema is installed and the
// desktop is one that reads them (GNOME, Cinnamon, Budgie, Unity) or none is named, made by
// MakeGnome on their first use; else none. On Windows WinINet's setting, always.
TBackendChoice ChooseProxyBackend(const TEnvFn& GetEnv, const TMakeBackend& MakeGnome);

}  // namespace nuvaro
