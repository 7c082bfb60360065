#pragma once

#include <memory>

#include "sysproxy/ProxyBackend.h"

namespace nuvaro {

// The desktop's name in the record of what was there.
inline constexpr const char* kGnomeDesktop = "gnome";

// GNOME's proxy schema in GSettings.
inline constexpr const char* kGnomeProxySchema = "org.gnome.system.proxy";

// GNOME's proxy setting through GSettings: org.gnome.system.proxy's mode, autoconfig-url and
// ignore-hosts, and the host and port of its http and https children. Values are kept in
// GVariant's text, so that any value comes back as it was; a key the user never set is reset to
// the schema's default. Needs the schema installed (GSettingsSchemaInstalled).
std::unique_ptr<IProxyBackend> MakeGnomeProxy();

}  // namespace nuvaro
