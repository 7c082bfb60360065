// GIO's own answer to whether it knows a schema, for tests that compare with it. GIO makes its
// default schema source once per process, so each environment asks in a process of its own.
//   gio_schema_lookup ID            prints 1 when the default source finds ID, else 0
//   gio_schema_lookup ID DIR...     prints, for each DIR, 1 when that dir's source finds ID
#include <gio/gio.h>

#include <cstdio>

namespace {

bool Found(GSettingsSchemaSource* Source, const char* Id, gboolean Recursive) {
    if (Source == nullptr) return false;
    GSettingsSchema* Schema = g_settings_schema_source_lookup(Source, Id, Recursive);
    if (Schema == nullptr) return false;
    g_settings_schema_unref(Schema);
    return true;
}

}  // namespace

int main(int Argc, char** Argv) {
    if (Argc < 2) return 2;
    if (Argc == 2) {
        std::fputs(Found(g_settings_schema_source_get_default(), Argv[1], TRUE) ? "1" : "0",
                   stdout);
        return 0;
    }
    for (int I = 2; I < Argc; ++I) {
        GSettingsSchemaSource* Source =
            g_settings_schema_source_new_from_directory(Argv[I], nullptr, TRUE, nullptr);
        std::fputs(Found(Source, Argv[1], FALSE) ? "1" : "0", stdout);
        if (Source != nullptr) g_settings_schema_source_unref(Source);
    }
    return 0;
}
