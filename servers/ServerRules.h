#pragma once

#include <optional>
#include <string>
#include <vector>

#include "builtin/Settings.h"
#include "config/Config.h"
#include "http/Http.h"

namespace nuvaro {

// The daemon's local HTTP proxy that the shell talks through: among the remotes that point at a
// known server, the last local of internal service 0 of the last such remote (no early stop);
// nullopt when there is none.
std::optional<TProxy> ChooseProxy(const TConfig& Config, const TSettings& Settings);

// The known servers that some remote points at, in the settings' order: their menu items carry
// the check mark.
std::vector<const TKnownServer*> ServersInUse(const TConfig& Config, const TSettings& Settings);

// The known server that the first remote points at: the current one; nullptr when it points at
// none or there is no remote.
const TKnownServer* CurrentServer(const TConfig& Config, const TSettings& Settings);

// Points every remote that points at another known server at Server; remotes of other hosts stay.
void SwitchServer(TConfig& Config, const TSettings& Settings, const TKnownServer& Server);

}  // namespace nuvaro
