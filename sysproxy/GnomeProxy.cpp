#include "sysproxy/GnomeProxy.h"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace nuvaro {

namespace {

// The keys, each as "child.key" or "key", and the schema child holding it.
struct TGnomeKey {
    const char* Name;
    const char* Child;  // nullptr: the main schema
    const char* Key;
};
constexpr std::array<TGnomeKey, 7> kKeys = {{
    {"mode", nullptr, "mode"},
    {"autoconfig-url", nullptr, "autoconfig-url"},
    {"ignore-hosts", nullptr, "ignore-hosts"},
    {"http.host", "http", "host"},
    {"http.port", "http", "port"},
    {"https.host", "https", "host"},
    {"https.port", "https", "port"},
}};

std::string Printed(GVariant* Value) {
    gchar* Text = g_variant_print(Value, FALSE);
    std::string Result(Text);
    g_free(Text);
    return Result;
}

class TGnomeProxy final : public IProxyBackend {
public:
    TGnomeProxy()
        : Main(g_settings_new(kGnomeProxySchema)),
          Http(g_settings_get_child(Main, "http")),
          Https(g_settings_get_child(Main, "https")) {}
    ~TGnomeProxy() override {
        g_object_unref(Https);
        g_object_unref(Http);
        g_object_unref(Main);
    }
    TGnomeProxy(const TGnomeProxy&) = delete;
    TGnomeProxy& operator=(const TGnomeProxy&) = delete;

    std::string Desktop() const override { return kGnomeDesktop; }

    TProxyKeys Read() override {
        TProxyKeys Keys;
        for (const TGnomeKey& Each : kKeys) {
            GVariant* Value = g_settings_get_user_value(Of(Each), Each.Key);
            if (Value == nullptr) {
                Keys[Each.Name] = std::nullopt;
                continue;
            }
            Keys[Each.Name] = Printed(Value);
            g_variant_unref(Value);
        }
        return Keys;
    }

    void Write(const TProxyKeys& Keys) override {
        // One change for all the keys: programs never see half of it.
        for (GSettings* Each : {Main, Http, Https}) g_settings_delay(Each);
        for (const TGnomeKey& Each : kKeys) {
            const auto Found = Keys.find(Each.Name);
            if (Found == Keys.end()) continue;
            if (!Found->second) {
                g_settings_reset(Of(Each), Each.Key);
                continue;
            }
            GVariant* Value = Parsed(Each, *Found->second);
            const bool Written = g_settings_set_value(Of(Each), Each.Key, Value);
            g_variant_unref(Value);
            if (!Written)
                throw std::runtime_error(std::string("GNOME's proxy setting ") + Each.Name +
                                         " cannot be written");
        }
        // The address first: a program that follows the mode finds the proxy already there.
        for (GSettings* Each : {Http, Https, Main}) g_settings_apply(Each);
        g_settings_sync();
    }

    TProxyKeys Ours(const TProxyKeys& Previous, const std::string& Host, int Port) override {
        TProxyKeys Keys = Previous;
        Keys["mode"] = "'manual'";
        for (const char* Child : {"http", "https"}) {
            GVariant* HostValue = g_variant_ref_sink(g_variant_new_string(Host.c_str()));
            Keys[std::string(Child) + ".host"] = Printed(HostValue);
            g_variant_unref(HostValue);
            Keys[std::string(Child) + ".port"] = std::to_string(Port);
        }
        // The user's entries as they apply now, whether set or the schema's default.
        std::vector<std::string> Users;
        gchar** Hosts = g_settings_get_strv(Main, "ignore-hosts");
        for (gchar** Each = Hosts; *Each != nullptr; ++Each) Users.emplace_back(*Each);
        g_strfreev(Hosts);
        GVariantBuilder Builder;
        g_variant_builder_init(&Builder, G_VARIANT_TYPE_STRING_ARRAY);
        for (const std::string& Entry : MergeBypass(Users))
            g_variant_builder_add(&Builder, "s", Entry.c_str());
        GVariant* List = g_variant_ref_sink(g_variant_builder_end(&Builder));
        Keys["ignore-hosts"] = Printed(List);
        g_variant_unref(List);
        return Keys;
    }

    bool Accepts(const std::string& Name, const std::optional<std::string>& Text) const override {
        const auto Each = std::find_if(kKeys.begin(), kKeys.end(),
                                       [&Name](const TGnomeKey& Key) { return Name == Key.Name; });
        if (Each == kKeys.end()) return false;
        if (!Text) return true;
        GVariant* Value = Typed(*Each, *Text);
        if (Value == nullptr) return false;
        g_variant_unref(Value);
        return true;
    }

private:
    GSettings* Of(const TGnomeKey& Each) const {
        if (Each.Child == nullptr) return Main;
        return std::string(Each.Child) == "http" ? Http : Https;
    }

    // The value of that text when it is one of the key's type and range (a port, a mode GNOME
    // knows), else nullptr.
    GVariant* Typed(const TGnomeKey& Each, const std::string& Text) const {
        if (Text.find('\0') != std::string::npos) return nullptr;
        GSettingsSchema* Schema = nullptr;
        g_object_get(Of(Each), "settings-schema", &Schema, nullptr);
        GSettingsSchemaKey* Key = g_settings_schema_get_key(Schema, Each.Key);
        GVariant* Value = g_variant_parse(g_settings_schema_key_get_value_type(Key), Text.c_str(),
                                          nullptr, nullptr, nullptr);
        if (Value != nullptr && !g_settings_schema_key_range_check(Key, Value)) {
            g_variant_unref(Value);
            Value = nullptr;
        }
        g_settings_schema_key_unref(Key);
        g_settings_schema_unref(Schema);
        return Value;
    }

    // The value of that text, of the key's type; raises when it is no such value.
    GVariant* Parsed(const TGnomeKey& Each, const std::string& Text) const {
        GVariant* Value = Typed(Each, Text);
        if (Value == nullptr)
            throw std::runtime_error(std::string("the kept value of GNOME's proxy setting ") +
                                     Each.Name + " does not read: " + Text);
        return Value;
    }

    GSettings* Main;
    GSettings* Http;
    GSettings* Https;
};

}  // namespace

std::unique_ptr<IProxyBackend> MakeGnomeProxy() {
    return std::make_unique<TGnomeProxy>();
}

}  // namespace nuvaro
