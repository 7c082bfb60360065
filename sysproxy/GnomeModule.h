#pragma once

#include "sysproxy/ProxyBackend.h"

namespace nuvaro {

// On Linux GNOME's proxy backend (MakeGnomeProxy) and GIO, which it needs, are a module of their
// own, loaded when the backend is first used: a session that never turns "Use for all
// applications" on loads neither. Found where the HTTP module is (eventloop/HttpModule.h).
inline constexpr const char* kGnomeModuleFile = "nuvaro-shell-gnome.so";

// The module's one entry: a new MakeGnomeProxy(), owned by the caller.
inline constexpr const char* kGnomeModuleEntry = "NuvaroMakeGnomeProxy";
using TGnomeModuleEntry = IProxyBackend* (*)();

}  // namespace nuvaro
