/*
 * Checks the path from a provider code to the balance text: the code selects a row, the row
 * decides the address and how the login is sent, and the answered page is cut down to the result.
 * The fake transport shows what was sent and supplies the page, so no test reaches a network.
 * Settings come from a fixed lookup instead of the real environment, which keeps the expected
 * addresses stable.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "account/SatBalance.h"
#include "tests/account/FakeHttp.h"

namespace nuvaro {
namespace {

// Two sites are overridden, one as a bare host and one with scheme and port. The null answer for
// other names leaves their settings at the defaults.
TSettings TestSettings() {
    return LoadSettings([](const char* Name) -> const char* {
        const std::string_view Var(Name);
        if (Var == "NUVARO_SITE_PS") return "ps.test";
        if (Var == "NUVARO_SITE_SATGSIR") return "https://127.0.0.1:4443";
        return nullptr;
    });
}

TConfig SatConfig(const std::string& Provider, const std::string& Login = "sat",
                  const std::string& Pass = "pw") {
    TConfig Config;
    Config.SatEnabled = true;
    Config.SatProvider = Provider;
    Config.SatLogin = Login;
    Config.SatPass = Pass;
    return Config;
}

TEST(SatBalanceTest, EachCodeRequestsItsPageTheWayItsRowSays) {
    const TSettings Settings = TestSettings();
    struct TCase {
        std::string Code, Url, Credentials, Body;
    };
    const TCase Cases[] = {
        {"PS", "http://ps.test/", "sat:pw", ""},
        {"SGAM22", Settings.SiteBase("SGAM22") + "/stats/", "sat:pw", ""},
        {"SGW6", Settings.SiteBase("SGW6") + "/stats/", "sat:pw", ""},
        {"SPS", Settings.SiteBase("SPS") + "/", "sat:pw", ""},
        {"RY200", Settings.SiteBase("RY200") + "/rus/?mode=info", "sat:pw", ""},
        {"RAM1", Settings.SiteBase("RAM1") + "/rus/?mode=info", "sat:pw", ""},
        {"RI904", Settings.SiteBase("RI904") + "/rus/?mode=info", "sat:pw", ""},
        {"SATGEUR", Settings.SiteBase("SATGEUR") + "/index.php", "",
         "login=sat&password=pw&submit=Go!"},
        {"SATGSIR", "https://127.0.0.1:4443/index.php", "", "login=sat&password=pw&submit=Go!"},
    };
    for (const auto& Case : Cases) {
        test::TFakeHttp Http;
        SatBalanceResult(Http, {"127.0.0.1", 8080}, Settings, SatConfig(Case.Code));
        // Stops the test here unless exactly one request was made, since the checks below index
        // Calls[0].
        ASSERT_EQ(Http.Calls.size(), 1u) << Case.Code;
        EXPECT_EQ(Http.Calls[0].Kind, "request");
        EXPECT_EQ(Http.Calls[0].Proxy, "127.0.0.1:8080");
        EXPECT_EQ(Http.Calls[0].Url, Case.Url);
        EXPECT_EQ(Http.Calls[0].Credentials, Case.Credentials) << Case.Code;
        EXPECT_EQ(Http.Calls[0].Body, Case.Body) << Case.Code;
    }
    // The table takes these bases from Settings itself and so can't notice a wrong scheme. rfind
    // with position 0 matches only at the start of the text.
    EXPECT_EQ(Settings.SiteBase("SGAM22").rfind("https://", 0), 0u);
    EXPECT_EQ(Settings.SiteBase("RY200").rfind("http://", 0), 0u);
}

TEST(SatBalanceTest, UnknownCodesSendNothing) {
    // Codes match exactly: another case, a trailing space or a mere prefix such as "SATG" selects
    // no row.
    for (const std::string Code : {"ps", "", "PS ", "SATG", "sgw6"}) {
        test::TFakeHttp Http;
        EXPECT_EQ(SatBalanceResult(Http, {}, TestSettings(), SatConfig(Code)), "");
        EXPECT_TRUE(Http.Calls.empty()) << Code;
    }
    EXPECT_EQ(FindSatProviderRow("ps"), nullptr);
}

// Empty fields are still sent, as a lone colon or as form fields without values.
TEST(SatBalanceTest, EmptyLoginAndPassword) {
    test::TFakeHttp Http;
    SatBalanceResult(Http, {}, TestSettings(), SatConfig("RAM1", "", ""));
    SatBalanceResult(Http, {}, TestSettings(), SatConfig("SATGEUR", "", ""));
    ASSERT_EQ(Http.Calls.size(), 2u);
    EXPECT_EQ(Http.Calls[0].Credentials, ":");
    EXPECT_EQ(Http.Calls[1].Body, "login=&password=&submit=Go!");
}

TEST(SatBalanceTest, PagesGiveTheirResults) {
    const std::pair<std::string, std::string> Cases[] = {
        {"PS", ""},  // the failed transfer's empty page
        {"SGAM22", " 12.50 "},
        {"SGW6", " 12.50 "},
        {"SPS", " 1"},
        {"RAM1", "150.00"},
        {"RY200", "150.00"},
        {"SATGEUR", "77.00"},
    };
    // "Deposit: 1,234.56" gives " 1" for SPS because its text ends at the first comma. Spaces
    // around a value are kept for the SGAM22, SGW6 and SPS rows.
    const std::map<std::string, std::string> Pages = {
        {"PS", ""},
        {"SGAM22", "Deposit rest: 12.50 USD\r\n"},
        {"SGW6", "Deposit rest: 12.50 USD\r\n"},
        {"SPS", "Deposit: 1,234.56\r\n"},
        {"RAM1", std::string(RadugaEntityMarker) + "\r\n<td >150.00</td>\r\n"},
        {"RY200", std::string(RadugaEntityMarker) + "\r\n<td >150.00</td>\r\n"},
        {"SATGEUR", "Current ballance:</td><td><font>77.00 USD</font></td>\r\n"},
    };
    for (const auto& [Code, Expected] : Cases) {
        test::TFakeHttp Http;
        Http.Page = Pages.at(Code);
        const std::string Result = SatBalanceResult(Http, {}, TestSettings(), SatConfig(Code));
        EXPECT_EQ(Result, Expected) << Code;
    }
    // Page is left empty here. A SATGSIR page without a known marker gives "ERROR", where PS gives
    // an empty text for the same page.
    test::TFakeHttp Failed;
    EXPECT_EQ(SatBalanceResult(Failed, {}, TestSettings(), SatConfig("SATGSIR")), "ERROR");
    EXPECT_EQ(SatBalanceCaption(" 12.50 ").Text(), "Sat Balance:  12.50 ");
    EXPECT_EQ(SatBalanceCaption("").Text(), "Sat Balance: ");
}

// Walks the whole provider table, so a newly added row is held to this rule too: rows extracted as
// SatGate let the transport's exception through, the others turn it into an empty result.
TEST(SatBalanceTest, OnlySatGateFailuresPropagate) {
    test::TFakeHttp Http;
    Http.Answer = []() -> std::string { throw std::runtime_error("transfer broke"); };
    for (const auto& Row : SatProviderRows) {
        const TConfig Config = SatConfig(std::string(Row.Code));
        if (Row.Extract == ESatExtract::SatGate)
            EXPECT_THROW(SatBalanceResult(Http, {}, TestSettings(), Config), std::runtime_error)
                << Row.Code;
        else
            EXPECT_EQ(SatBalanceResult(Http, {}, TestSettings(), Config), "") << Row.Code;
    }
}

}  // namespace
}  // namespace nuvaro
