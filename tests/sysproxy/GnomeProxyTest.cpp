#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#include "support/TempDir.h"
#include "sysproxy/GSettingsSchemas.h"
#include "sysproxy/GnomeProxy.h"
#include "sysproxy/LazyProxyBackend.h"
#include "sysproxy/SystemProxy.h"
#include "tests/sysproxy/DconfSession.h"
#include "tests/sysproxy/PlantedRecord.h"

namespace nuvaro {
namespace {

// Every key the switch touches: "" when the user never set it, else its value's text.
using TState = std::map<std::string, std::string>;

const std::array<std::pair<const char*, const char*>, 7> kKeys = {{{"", "mode"},
                                                                   {"", "autoconfig-url"},
                                                                   {"", "ignore-hosts"},
                                                                   {"http", "host"},
                                                                   {"http", "port"},
                                                                   {"https", "host"},
                                                                   {"https", "port"}}};

// The setting as a fresh GSettings reads it, apart from the switch's own objects.
TState Read() {
    TState State;
    for (const auto& [Child, Key] : kKeys) {
        GSettings* Settings = OpenGnomeProxy(Child);
        GVariant* Value = g_settings_get_user_value(Settings, Key);
        std::string Text;
        if (Value != nullptr) {
            gchar* Printed = g_variant_print(Value, TRUE);
            Text = Printed;
            g_free(Printed);
            g_variant_unref(Value);
        }
        State[std::string(Child) + "." + Key] = Text;
        g_object_unref(Settings);
    }
    return State;
}

// Makes the setting so: a key with text is written as it, the others are reset.
void Write(const std::map<std::string, std::string>& Values) {
    for (const auto& [Child, Key] : kKeys) {
        GSettings* Settings = OpenGnomeProxy(Child);
        const auto Found = Values.find(std::string(Child) + "." + Key);
        if (Found == Values.end()) {
            g_settings_reset(Settings, Key);
        } else {
            GVariant* Value =
                g_variant_parse(nullptr, Found->second.c_str(), nullptr, nullptr, nullptr);
            EXPECT_NE(Value, nullptr) << Found->second;
            g_settings_set_value(Settings, Key, Value);
            g_variant_unref(Value);
        }
        g_object_unref(Settings);
    }
    g_settings_sync();
}

struct TPrevious {
    const char* Name;
    std::map<std::string, std::string> Values;
};

const TPrevious kPrevious[] = {
    {"None", {}},
    {"ManualToAnotherProxy",
     {{".mode", "'manual'"},
      {"http.host", "'proxy.example'"},
      {"http.port", "8080"},
      {"https.host", "'secure.example'"},
      {"https.port", "8443"},
      {".ignore-hosts", "['intranet.example', '*.local', 'localhost']"}}},
    {"AutoWithAUrl", {{".mode", "'auto'"}, {".autoconfig-url", "'http://wpad.example/wpad.dat'"}}},
};

void PrintTo(const TPrevious& Previous, std::ostream* Out) {
    *Out << Previous.Name;
}

// How the shell's run ends: put back by the same run, or by the next start after a kill.
enum class EEnding { PutBack, NextStart };

class GnomeProxyTest : public ::testing::TestWithParam<std::tuple<TPrevious, EEnding>> {
protected:
    void SetUp() override {
        ASSERT_TRUE(GSettingsSchemaInstalled(kGnomeProxySchema, std::getenv));
        Write(std::get<0>(GetParam()).Values);
    }
    void TearDown() override { Write({}); }

    test::TTempDir Dir;
    const std::string Record = Dir.File("nuvaro-proxy-restore.txt");
};

TEST_P(GnomeProxyTest, SetsTheDaemonAndPutsThePreviousSettingBackExactly) {
    const TState Before = Read();
    {
        auto Backend = MakeGnomeProxy();
        TSystemProxy Proxy(*Backend, Record);
        Proxy.Set("127.0.0.1", 3128);

        EXPECT_EQ(GnomeProxyValue("", "mode"), "'manual'");
        for (const char* Child : {"http", "https"}) {
            EXPECT_EQ(GnomeProxyValue(Child, "host"), "'127.0.0.1'");
            EXPECT_EQ(GnomeProxyValue(Child, "port"), "3128");
        }
        const std::string Bypass = GnomeProxyValue("", "ignore-hosts");
        EXPECT_EQ(Bypass.rfind("['localhost', '127.0.0.0/8', '::1'", 0), 0u) << Bypass;
        if (Before.at(".ignore-hosts").find("intranet") != std::string::npos) {
            EXPECT_NE(Bypass.find("'intranet.example', '*.local'"), std::string::npos) << Bypass;
        }
        struct stat Info {};
        ASSERT_EQ(stat(Record.c_str(), &Info), 0);
        EXPECT_EQ(Info.st_mode & 0777, 0600u);

        if (std::get<1>(GetParam()) == EEnding::PutBack) Proxy.PutBack();
    }
    if (std::get<1>(GetParam()) == EEnding::NextStart) {
        auto Backend = MakeGnomeProxy();
        TSystemProxy(*Backend, Record).PutBackLeftover();
    }
    EXPECT_EQ(Read(), Before);
    EXPECT_FALSE(std::filesystem::exists(Record));
}

// The user changes one key while the proxy is set: that key stays the user's, every other key
// the shell wrote goes back.
TEST_P(GnomeProxyTest, AKeyTheUserChangedWhileSetStaysAndTheShellsOthersGoBack) {
    const std::pair<const char*, const char*> Changes[] = {{".mode", "'none'"},
                                                           {"http.host", "'corp.example'"}};
    for (const auto& [Key, Value] : Changes) {
        Write(std::get<0>(GetParam()).Values);
        TState Expected = Read();
        {
            auto Backend = MakeGnomeProxy();
            TSystemProxy Proxy(*Backend, Record);
            Proxy.Set("127.0.0.1", 3128);
            TState Users = Read();
            Users[Key] = Value;
            std::map<std::string, std::string> Values;
            for (const auto& [Name, Text] : Users)
                if (!Text.empty()) Values[Name] = Text;
            Write(Values);
            if (std::get<1>(GetParam()) == EEnding::PutBack) Proxy.PutBack();
        }
        if (std::get<1>(GetParam()) == EEnding::NextStart) {
            auto Next = MakeGnomeProxy();
            TSystemProxy(*Next, Record).PutBackLeftover();
        }
        Expected[Key] = Value;
        EXPECT_EQ(Read(), Expected) << Key;
        EXPECT_FALSE(std::filesystem::exists(Record)) << Key;
    }
}

INSTANTIATE_TEST_SUITE_P(PreviousAndEnding, GnomeProxyTest,
                         ::testing::Combine(::testing::ValuesIn(kPrevious),
                                            ::testing::Values(EEnding::PutBack,
                                                              EEnding::NextStart)),
                         [](const auto& Info) {
                             return std::string(std::get<0>(Info.param).Name) +
                                    (std::get<1>(Info.param) == EEnding::PutBack ? "_PutBack"
                                                                                 : "_NextStart");
                         });

// GNOME's settings are loaded on the backend's first use: a run that finds no record and never
// sets the proxy loads nothing, and the record that a killed run left is put back exactly by a
// backend made only then.
class GnomeLazyBackendTest : public ::testing::TestWithParam<TPrevious> {
protected:
    void SetUp() override { Write(GetParam().Values); }
    void TearDown() override { Write({}); }

    // A backend of the shell's kind whose making is counted.
    TLazyProxyBackend Backend() {
        return TLazyProxyBackend(kGnomeDesktop, [this] {
            ++Made;
            return MakeGnomeProxy();
        });
    }

    test::TTempDir Dir;
    const std::string Record = Dir.File(test::kRecordName);
    int Made = 0;
};

TEST_P(GnomeLazyBackendTest, IsMadeOnlyToSetOrPutBackAndPutsALeftRecordBackExactly) {
    const TState Before = Read();
    {
        TLazyProxyBackend Unused = Backend();
        TSystemProxy Proxy(Unused, Record);
        EXPECT_EQ(Proxy.PutBackLeftover(), std::nullopt);
        Proxy.PutBack();
    }
    EXPECT_EQ(Made, 0);
    {
        TLazyProxyBackend Killed = Backend();
        TSystemProxy(Killed, Record).Set("127.0.0.1", 3128);
    }
    EXPECT_EQ(Made, 1);
    EXPECT_EQ(GnomeProxyValue("http", "port"), "3128");
    TLazyProxyBackend Next = Backend();
    EXPECT_EQ(TSystemProxy(Next, Record).PutBackLeftover(), std::nullopt);
    EXPECT_EQ(Made, 2);
    EXPECT_EQ(Read(), Before);
    EXPECT_FALSE(std::filesystem::exists(Record));
}

INSTANTIATE_TEST_SUITE_P(Previous, GnomeLazyBackendTest, ::testing::ValuesIn(kPrevious),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The user's proxy is GNOME's default (no key set); a record that the shell did not leave says
// that the shell's setting is the default and that a setup script was there before.
class GnomePlantedRecordTest : public ::testing::TestWithParam<test::TPlanting> {
protected:
    void SetUp() override { Write({}); }
    void TearDown() override { Write({}); }

    test::TTempDir Dir;
    const std::string Record = Dir.File(test::kRecordName);
};

TProxyKeys Unset() {
    TProxyKeys Keys;
    for (const auto& [Child, Key] : kKeys)
        Keys[std::string(Child).empty() ? Key : std::string(Child) + "." + Key] = std::nullopt;
    return Keys;
}

TEST_P(GnomePlantedRecordTest, IsSetAsideAndNeverObeyed) {
    if (!test::CanPlant(GetParam())) GTEST_SKIP() << "only root can give a file away";
    TProxyKeys Evil = Unset();
    Evil["mode"] = "'auto'";
    Evil["autoconfig-url"] = "'http://127.0.0.1:9/evil.pac'";
    GetParam().Plant(Dir, FormatProxyRecord({"gnome", Evil, Unset()}));
    auto Backend = MakeGnomeProxy();
    const std::optional<TText> Told = TSystemProxy(*Backend, Record).PutBackLeftover();
    EXPECT_EQ(GnomeProxyValue("", "mode"), "'none'");
    EXPECT_EQ(GnomeProxyValue("", "autoconfig-url"), "''");
    test::ExpectSetAside(Dir, Told);
}

INSTANTIATE_TEST_SUITE_P(Plantings, GnomePlantedRecordTest, ::testing::ValuesIn(test::kPlantings),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A record of the user's own whose values are of no type the key holds, or a key that is none
// of the seven: set aside, and nothing written.
TEST_F(GnomePlantedRecordTest, ARecordWithValuesOfAnotherTypeIsSetAside) {
    const std::pair<const char*, const char*> Bad[] = {{"http.port", "'3128'"},
                                                       {"http.port", "70000"},
                                                       {"mode", "'evil'"},
                                                       {"ignore-hosts", "'localhost'"},
                                                       {"socks.host", "'127.0.0.1'"}};
    for (const auto& [Key, Value] : Bad) {
        for (const std::string& Aside : test::RecordsSetAside(Dir))
            std::filesystem::remove(Dir.File(Aside));
        TProxyKeys Previous = Unset();
        Previous[Key] = Value;
        Dir.Write(test::kRecordName, FormatProxyRecord({"gnome", Previous, Unset()}));
        auto Backend = MakeGnomeProxy();
        std::optional<TText> Told;
        EXPECT_NO_THROW(Told = TSystemProxy(*Backend, Record).PutBackLeftover()) << Key << Value;
        for (const auto& [Name, Text] : Read()) EXPECT_EQ(Text, "") << Key << ' ' << Name;
        test::ExpectSetAside(Dir, Told);
    }
}

}  // namespace
}  // namespace nuvaro
