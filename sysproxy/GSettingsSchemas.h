#pragma once

#include <string_view>

#include "builtin/Settings.h"

namespace nuvaro {

// True when GSettings knows the schema Id: one of the compiled schema files that GIO's default
// schema source reads (each dir of GSETTINGS_SCHEMA_DIR, then the user's and the system's data
// dirs' glib-2.0/schemas) holds it, as g_settings_schema_source_lookup(default, Id, TRUE) finds
// it. Reads the files itself, so that asking needs no GIO. A missing, unreadable or damaged file
// holds nothing.
bool GSettingsSchemaInstalled(std::string_view Id, const TEnvFn& GetEnv);

// True when the root table of the GVDB file in Bytes (a gschemas.compiled) has an entry named Key
// whose value is a table, found as GVDB's reader finds it (its hash, buckets and bloom filter).
bool GvdbRootHasTable(std::string_view Bytes, std::string_view Key);

}  // namespace nuvaro
