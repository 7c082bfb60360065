#pragma once

#include <optional>
#include <string>

#include "info/Settings.h"

namespace nuvaro {

// Linux: the package's autostart entry starts the shell with every session; the user's own entry
// of the same name in $XDG_CONFIG_HOME/autostart takes its place, and one with Hidden=true
// switches it off. These decide on the user's entry's text (nullopt: there is none).

// Whether the session starts the shell: unless the user's entry is hidden.
bool StartsWithSession(const std::optional<std::string>& UserEntry);

// What the user's entry becomes to start with the session (On) or not; nullopt: no entry of the
// user's. On removes a hidden entry and keeps a visible one; off keeps a hidden one, hides a
// visible one and writes a hidden one where there is none.
std::optional<std::string> AutostartEntryFor(const std::optional<std::string>& UserEntry, bool On);

// The platform's: Linux the user's autostart entry, Windows the user's Run value. Set throws
// std::runtime_error saying what could not be done.
bool StartsWithSession(const TEnvFn& GetEnv);
void SetStartWithSession(const TEnvFn& GetEnv, bool On);

}  // namespace nuvaro
