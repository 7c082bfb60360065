/*
 * Checks what choosing a speed in the menu leads to: the item is looked up as a speed row, the
 * row's limits are written to the matching remotes, and an inbound row may also be sent to the
 * satellite provider. The menu, speed row and known server tables refer to each other by item
 * name, so the first tests check that they agree. The later ones run the two effects separately,
 * with a fake transport recording what is sent.
 */
#include <gtest/gtest.h>

#include "account/Balance.h"
#include "account/SatSpeed.h"
#include "account/SpeedTable.h"
#include "builtin/MenuTable.h"
#include "tests/account/FakeHttp.h"

namespace nuvaro {
namespace {

// Both overrides carry a scheme and a port, so the request tests can see that these reach the
// final address unchanged.
TSettings TestSettings() {
    return LoadSettings([](const char* Name) -> const char* {
        const std::string_view Var(Name);
        if (Var == "NUVARO_SITE_PS") return "http://ps.test:8080";
        if (Var == "NUVARO_SITE_SPS") return "https://sps.test:8443";
        return nullptr;
    });
}

// Minimum and maximum start out equal, so a test can tell a row's range from an untouched remote
// by either value.
std::unique_ptr<TRemoteParams> Remote(const std::string& Host, int32_t In, int32_t Out) {
    auto R = std::make_unique<TRemoteParams>();
    R->ServerHost = Host;
    R->SpeedInMin = R->SpeedInMax = In;
    R->SpeedOutMin = R->SpeedOutMax = Out;
    return R;
}

TEST(SpeedRowsTest, EveryRowMarksItsOwnItem) {
    for (const auto& Row : SpeedRows) {
        // The item is found again from the row's maximum, so two rows of one direction can't share
        // a maximum without failing here.
        EXPECT_EQ(Row.Inbound ? SpeedInItem(Row.Max) : SpeedOutItem(Row.Max), Row.Item);
        // Compares addresses, not contents: a second row with the same item name would find the
        // other row and fail. Row must stay a reference for this to work.
        EXPECT_EQ(FindSpeedRow(Row.Item), &Row);
        const TMenuEntry* Entry = FindMenuEntry(Row.Item);
        ASSERT_NE(Entry, nullptr) << Row.Item;
        EXPECT_EQ(Entry->Handler, EMenuHandler::Speed);
        EXPECT_EQ(Entry->Parent, Row.Inbound ? "speedin1" : "speedout1");
    }
    EXPECT_EQ(FindSpeedRow("nothing"), nullptr);
}

// The menu table is the one source of the items: each item a handler needs is there, each
// handler's item has what the handler needs.
TEST(MenuTableTest, EveryServerAndSpeedItemHasItsRowAndNamesAreUnique) {
    const TSettings Settings = TestSettings();
    size_t Servers = 0;
    for (const TMenuEntry& Entry : MenuEntries) {
        // This is the uniqueness check: a lookup by name must return this very entry, which fails
        // for one of two entries that share a name.
        EXPECT_EQ(FindMenuEntry(Entry.Name), &Entry) << Entry.Name;
        EXPECT_TRUE(Entry.Parent.empty() || FindMenuEntry(Entry.Parent) != nullptr) << Entry.Name;
        // Reads as "if the handler is Speed, a speed row exists".
        EXPECT_TRUE(Entry.Handler != EMenuHandler::Speed || FindSpeedRow(Entry.Name) != nullptr)
            << Entry.Name;
        if (Entry.Handler == EMenuHandler::Server) {
            // Server items must stand in the same order as KnownServers. One item too many makes
            // at() throw, and one too few is caught by the count after the loop.
            EXPECT_EQ(Settings.KnownServers.at(Servers++).MenuItem, Entry.Name);
        }
    }
    EXPECT_EQ(Servers, Settings.KnownServers.size());
}

TEST(ApplySpeedRowTest, ChangesOnlyRemotesOnKnownServers) {
    const TSettings Settings = TestSettings();
    const std::string Known = Settings.KnownServers[0].Address;
    TConfig Config;
    // The remotes are a known server, an unknown host, a known address with a space added, and
    // another known server. Addresses must match exactly, so only the first and the last may
    // change.
    Config.AddRemote(Remote(Known, 1, 2));
    Config.AddRemote(Remote("other.example", 3, 4));
    Config.AddRemote(Remote(Known + " ", 5, 6));
    Config.AddRemote(Remote(Settings.KnownServers[4].Address, 7, 8));

    // The result is the number of remotes changed. An inbound row sets both inbound limits and
    // leaves the outbound ones alone.
    EXPECT_EQ(ApplySpeedRow(Config, Settings, *FindSpeedRow("N256K1")), 2);
    EXPECT_EQ(Config.GetRemote(0).SpeedInMin, 16000);
    EXPECT_EQ(Config.GetRemote(0).SpeedInMax, 25000);
    EXPECT_EQ(Config.GetRemote(0).SpeedOutMax, 2);
    EXPECT_EQ(Config.GetRemote(1).SpeedInMax, 3);
    EXPECT_EQ(Config.GetRemote(2).SpeedInMax, 5);
    EXPECT_EQ(Config.GetRemote(3).SpeedInMax, 25000);

    // An outbound row does the reverse: the inbound maximum of 25000 set by the previous row has
    // to survive it.
    EXPECT_EQ(ApplySpeedRow(Config, Settings, *FindSpeedRow("GPRSDialUP1")), 2);
    EXPECT_EQ(Config.GetRemote(0).SpeedOutMin, 0);
    EXPECT_EQ(Config.GetRemote(0).SpeedOutMax, 1000);
    EXPECT_EQ(Config.GetRemote(0).SpeedInMax, 25000);

    TConfig Empty;
    EXPECT_EQ(ApplySpeedRow(Empty, Settings, SpeedRows[0]), 0);
}

// The text must equal a table entry exactly, without trimming or numeric reading, so "064" and "64
// " have no code. The two tables differ at 5000, which only the first one knows.
TEST(SatSpeedTest, CodeTablesAreExactMatches) {
    struct TCase {
        std::string Text;
        std::optional<char> PlanetSky;
        std::optional<char> SpectrumSat;
    };
    const TCase Cases[] = {
        {"64", '1', '1'},
        {"125", '2', '2'},
        {"250", '3', '3'},
        {"500", '4', '4'},
        {"1000", '5', '5'},
        {"2000", '6', '6'},
        {"3000", '7', '7'},
        {"4000", '8', '8'},
        {"5000", '9', std::nullopt},
        {"128", std::nullopt, std::nullopt},
        {"64 ", std::nullopt, std::nullopt},
        {" 64", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"064", std::nullopt, std::nullopt},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(PlanetSkySpeedCode(Case.Text), Case.PlanetSky) << Case.Text;
        EXPECT_EQ(SpectrumSatSpeedCode(Case.Text), Case.SpectrumSat) << Case.Text;
    }
}

TEST(SatSpeedTest, SendsTheCodeToTheProviderSpeedPage) {
    const TSettings Settings = TestSettings();
    const TProxy Proxy{"127.0.0.1", 3128};
    TConfig Config;
    Config.SatLogin = "sat";
    Config.SatPass = "pw";
    test::TFakeHttp Http;
    Http.Page = "<html>whatever</html>\r\n";

    // Config names no provider, yet both functions send: choosing the provider is left to
    // SetSatSpeedForRow.
    SetPlanetSkySpeed(Http, Proxy, Settings, Config, "4000");
    SetSpectrumSatSpeed(Http, Proxy, Settings, Config, "4000");
    SetPlanetSkySpeed(Http, Proxy, Settings, Config, "5000");
    SetSpectrumSatSpeed(Http, Proxy, Settings, Config, "5000");
    SetPlanetSkySpeed(Http, Proxy, Settings, Config, "64 ");
    // Five calls make three requests, since 5000 has no code in the second table and "64 " has
    // none in the first. Calls[2] is therefore the first provider's 5000, sent as "S=9".
    ASSERT_EQ(Http.Calls.size(), 3u);
    EXPECT_EQ(Http.Calls[0].Kind, "request");
    EXPECT_EQ(Http.Calls[0].Proxy, "127.0.0.1:3128");
    EXPECT_EQ(Http.Calls[0].Url, "http://ps.test:8080/speed.php");
    EXPECT_EQ(Http.Calls[0].Credentials, "sat:pw");
    EXPECT_EQ(Http.Calls[0].Body, "S=8");
    EXPECT_EQ(Http.Calls[1].Url, "https://sps.test:8443/speed/");
    EXPECT_EQ(Http.Calls[1].Credentials, "sat:pw");
    EXPECT_EQ(Http.Calls[1].Body, "S=8&KEY=1");
    EXPECT_EQ(Http.Calls[2].Body, "S=9");

    // Empty login and password are still credentials: a lone colon.
    TConfig NoLogin;
    SetSpectrumSatSpeed(Http, Proxy, Settings, NoLogin, "3000");
    EXPECT_EQ(Http.Calls.back().Credentials, ":");
    EXPECT_EQ(Http.Calls.back().Body, "S=7&KEY=1");
}

// A request needs three things at once: SetSpeed switched on, a provider code that matches
// exactly, and an inbound row with a speed code. If one is missing, nothing is sent and no error
// is raised.
TEST(SatSpeedTest, RowStepContactsOnlyTheConfiguredProvider) {
    const TSettings Settings = TestSettings();
    struct TCase {
        std::string Provider;
        bool SetSpeed;
        std::string Item;
        std::string ExpectedUrl;  // empty: nothing sent
        std::string ExpectedBody;
    };
    // Different items may lead to the same code: "gprs1" and "N64K1" both send "S=1".
    const TCase Cases[] = {
        {"SPS", true, "N4MBit1", "https://sps.test:8443/speed/", "S=8&KEY=1"},
        {"PS", true, "gprs1", "http://ps.test:8080/speed.php", "S=1"},
        {"PS", true, "N64K1", "http://ps.test:8080/speed.php", "S=1"},
        {"PS", true, "N128K1", "http://ps.test:8080/speed.php", "S=2"},
        {"RAM1", true, "N4MBit1", "", ""},
        {"ps", true, "N4MBit1", "", ""},
        {"PS", false, "N4MBit1", "", ""},
        {"SPS", false, "N256K1", "", ""},
        {"PS", true, "N64KBit1", "", ""},  // outbound rows never contact a provider
    };
    for (const auto& Case : Cases) {
        TConfig Config;
        Config.SatProvider = Case.Provider;
        Config.SatSetSpeed = Case.SetSpeed;
        // A new transport for each case keeps earlier requests out of the count.
        test::TFakeHttp Http;
        SetSatSpeedForRow(Http, {"127.0.0.1", 1}, Settings, Config, *FindSpeedRow(Case.Item));
        if (Case.ExpectedUrl.empty()) {
            EXPECT_TRUE(Http.Calls.empty()) << Case.Provider << " " << Case.Item;
            continue;
        }
        ASSERT_EQ(Http.Calls.size(), 1u) << Case.Provider << " " << Case.Item;
        EXPECT_EQ(Http.Calls[0].Url, Case.ExpectedUrl);
        EXPECT_EQ(Http.Calls[0].Body, Case.ExpectedBody);
    }
}

}  // namespace
}  // namespace nuvaro
