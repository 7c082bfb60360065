// The stand-in sites as the shell meets them: its own page cutters, balance query and speed
// requests run against nuvaro_sites over real HTTP and HTTPS.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>

#include "account/Balance.h"
#include "account/SatBalance.h"
#include "account/SatSpeed.h"
#include "builtin/Settings.h"
#include "config/Config.h"
#include "http/Http.h"
#include "sites/Options.h"
#include "tests/daemon/Harness.h"

namespace nuvaro::test {
namespace {

// The shell's two HTTP operations over libcurl, straight to the sites (no proxy), with the
// options the shell uses: Basic credentials, form bodies, redirects followed, cookies kept.
class TDirectHttp : public IHttp {
public:
    // Code is the result of the transfer, not the HTTP status: a 401 page still returns its body,
    // and only a failed transfer gives an empty string.
    std::string HttpGet(const TProxy&, const std::string& Url) override {
        const auto Result = Curl.Fetch(Url, TFetchOptions().Following());
        return Result.Code == 0 ? ConvertBody(Result.Body) : "";
    }
    std::string HttpRequest(const TProxy&, const std::string& Url, const std::string& Credentials,
                            const std::string& Body) override {
        // The page is named as its own referrer. Empty credentials send no login and an empty body
        // sends no form, so one method serves both the balance pages and the speed requests.
        auto Options = TFetchOptions().Following().Header("Referer: " + Url);
        if (!Credentials.empty()) Options.User(Credentials);
        if (!Body.empty()) Options.Post(Body);
        const auto Result = Curl.Fetch(Url, Options);
        return Result.Code == 0 ? ConvertBody(Result.Body) : "";
    }

    // Cookies live in this member, so a session lasts as long as the object and a new TDirectHttp
    // starts logged out.
    TCurl Curl;
};

// All tests of the suite share one site process, which is started once. Its state carries over
// from test to test, such as the last speed received, so a test has to make its own request before
// reading such a record.
class SitesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // An entry is split at its outer colons: "RAM1:ram:p:w:75.00" means login ram, password
        // p:w and balance 75.00. Entries without a balance get a default. The space, plus and
        // ampersand in the first account, and the plus in SATGEUR's password, check that the shell
        // escapes what it sends.
        Sites = std::make_unique<TSitesProcess>(std::vector<std::string>{
            "--account", "al ice+x:pw&1",  "--account", "bob:secret:-500000000",
            "--sat",     "PS:ps:pw",       "--sat",     "SPS:sps:pw",
            "--sat",     "SGAM22:sg:pw",   "--sat",     "SGW6:sg:pw:7.25",
            "--sat",     "RY200:::",       "--sat",     "RAM1:ram:p:w:75.00",
            "--sat",     "RI904:ri:pw",    "--sat",     "SATGEUR:eu:pw+1",
            "--sat",     "SATGSIR:sir:pw", "--russian", "SATGSIR",
        });
        // Comes after the process is created, since the settings are derived from it.
        SiteSettings = SettingsFor(*Sites);
    }
    static void TearDownTestSuite() { Sites.reset(); }

    static TConfig SatConfig(const std::string& Code, const std::string& Login,
                             const std::string& Pass) {
        TConfig Config;
        Config.SatEnabled = true;
        Config.SatProvider = Code;
        Config.SatLogin = Login;
        Config.SatPass = Pass;
        return Config;
    }

    // Static because googletest builds a new fixture object for each test, while the process has
    // to outlive them all.
    static std::unique_ptr<TSitesProcess> Sites;
    static TSettings SiteSettings;
};

std::unique_ptr<TSitesProcess> SitesTest::Sites;
TSettings SitesTest::SiteSettings;

// Expected holds exactly what the cutter returns, including the blanks around some amounts, such
// as " 12.50 ". Trimming in the shell would show up here.
TEST_F(SitesTest, EveryProvidersPageYieldsItsBalanceToTheShellsCutter) {
    struct TCase {
        std::string Code, Login, Pass, Expected;
    };
    const TCase Cases[] = {
        {"PS", "ps", "pw", "42.10"},       {"SPS", "sps", "pw", " 1234.56"},
        {"SGAM22", "sg", "pw", " 12.50 "}, {"SGW6", "sg", "pw", " 7.25 "},
        {"RY200", "", "", "150.00"},       {"RAM1", "ram", "p:w", "75.00"},
        {"RI904", "ri", "pw", "310.00"},   {"SATGEUR", "eu", "pw+1", "55.20"},
        {"SATGSIR", "sir", "pw", "64.80"},
    };
    for (const auto& Case : Cases) {
        // A new client for every case, so no cookie of an earlier provider can help a later one.
        TDirectHttp Http;
        const TConfig Config = SatConfig(Case.Code, Case.Login, Case.Pass);
        EXPECT_EQ(SatBalanceResult(Http, TProxy{}, SiteSettings, Config), Case.Expected)
            << Case.Code;
    }
}

TEST_F(SitesTest, WrongCredentialsGetNoBalance) {
    // Walks the whole provider table, so a provider added there is tested here too and may need
    // its path in the choice below.
    for (const auto& Provider : Providers) {
        const std::string Code(Provider.Code);
        TDirectHttp Http;
        const TConfig Config = SatConfig(Code, "ps", "wrong");
        const std::string Result = SatBalanceResult(Http, TProxy{}, SiteSettings, Config);
        // These two sites use a login form with a session instead of Basic credentials, and the
        // shell reports the refusal as ERROR. The 401 checks further down do not apply to them.
        if (Code == "SATGEUR" || Code == "SATGSIR") {
            EXPECT_EQ(Result, "ERROR") << Code;
            continue;
        }
        // The other providers may return some text, but no digit may be in it, so nothing can pass
        // for an amount.
        EXPECT_EQ(Result.find_first_of("0123456789"), std::string::npos) << Code << ": " << Result;
        const std::string Path = Code == "PS" || Code == "SPS" ? "/"
                                 : Code.rfind("SG", 0) == 0    ? "/stats/"
                                                               : "/rus/?mode=info";
        TCurl Curl;
        // Wrong credentials and none at all must both be refused. Code 0 beside status 401 shows
        // that the site answered and the transfer itself did not fail.
        for (const auto& Options : {TFetchOptions().User("ps:wrong"), TFetchOptions()}) {
            const auto Page = Curl.Fetch(Sites->Base(Code) + Path, Options);
            EXPECT_EQ(Page.Code, 0) << Code;
            EXPECT_EQ(Page.Status, 401) << Code;
        }
    }
}

TEST_F(SitesTest, SatGateBalancePageNeedsThatSitesSession) {
    TCurl Curl;
    // Redirects are not followed here, so the 302 of the login stays visible. The cookie it sets
    // then opens the balance page with 200.
    const auto Login = Curl.Fetch(Sites->Base("SATGEUR") + "/index.php",
                                  TFetchOptions().Post("login=eu&password=pw+1&submit=Go!"));
    EXPECT_EQ(Login.Status, 302);
    EXPECT_EQ(Curl.Fetch(Sites->Base("SATGEUR") + "/balance.php").Status, 200);
    // The same cookie jar holds no session of the other SatGate site.
    EXPECT_EQ(Curl.Fetch(Sites->Base("SATGSIR") + "/balance.php").Status, 302);
    // A client with an empty cookie jar is redirected, so access hangs on the cookie and not on
    // somebody having logged in before.
    TCurl Fresh;
    EXPECT_EQ(Fresh.Fetch(Sites->Base("SATGEUR") + "/balance.php").Status, 302);
}

TEST_F(SitesTest, BalanceEndpointChecksTheDigest) {
    struct TCase {
        std::string Login, Passwd;
        int Rand;
        std::optional<int64_t> Expected;
    };
    // The first account was given no balance and gets the default of 1500000000; bob's is negative
    // and must keep its sign. A wrong password and an unknown login both end without a value.
    const TCase Cases[] = {
        {"al ice+x", "pw&1", 7, 1500000000},
        {"bob", "secret", 0, -500000000},
        {"bob", "wrong", 5, std::nullopt},
        {"nobody", "x", 1, std::nullopt},
    };
    TCurl Curl;
    for (const auto& Case : Cases) {
        const auto Request =
            BuildBalanceRequest(Sites->Base("balance"), Case.Login, Case.Passwd, Case.Rand);
        const auto Answer = Curl.Fetch(Request.Url);
        ASSERT_EQ(Answer.Code, 0) << Request.Url;
        EXPECT_EQ(ParseBalance(ConvertBody(Answer.Body)), Case.Expected) << Request.Url;
    }
    // The digest covers login, password and random number, joined without separators: bob, secret
    // and 3. It is refused while the request leaves out rand and accepted once rand=3 is sent
    // along.
    const auto Digest = Md5Hex("bobsecret3");
    EXPECT_EQ(Curl.Fetch(Sites->Base("balance") + "/bal.php?login=bob&md=" + Digest).Body, "ERROR");
    EXPECT_EQ(Curl.Fetch(Sites->Base("balance") + "/bal.php?login=bob&rand=3&md=" + Digest).Body,
              "-500000000");
}

TEST_F(SitesTest, SpeedPagesRecordWhatTheyReceive) {
    TDirectHttp Http;
    // The shell turns the speed 250 into code 3 for this provider and 4000 into code 8 for the
    // other, whose body also carries KEY=1.
    SetPlanetSkySpeed(Http, TProxy{}, SiteSettings, SatConfig("PS", "ps", "pw"), "250");
    TCurl Curl;
    EXPECT_EQ(Curl.Fetch(Sites->Base("PS") + "/last-speed").Body,
              "code=3\nuser=ps\nauth=ok\nbody=S=3\n");
    SetSpectrumSatSpeed(Http, TProxy{}, SiteSettings, SatConfig("SPS", "sps", "pw"), "4000");
    EXPECT_EQ(Curl.Fetch(Sites->Base("SPS") + "/last-speed").Body,
              "code=8\nuser=sps\nauth=ok\nbody=S=8&KEY=1\n");

    struct TCase {
        std::string Body, UserPwd;
        long Status;
        std::string Record;
    };
    // A denied request is recorded too, with its code but an empty user. Anything but a plain
    // number after S= leaves the code empty and gives 400, and so does the extra KEY field, which
    // belongs to the other provider.
    const TCase Cases[] = {
        {"S=9", "ps:pw", 200, "code=9\nuser=ps\nauth=ok\nbody=S=9\n"},
        {"S=3", ":", 401, "code=3\nuser=\nauth=denied\nbody=S=3\n"},
        {"S=x", "ps:pw", 400, "code=\nuser=ps\nauth=ok\nbody=S=x\n"},
        {"S=3&KEY=1", "ps:pw", 400, "code=\nuser=ps\nauth=ok\nbody=S=3&KEY=1\n"},
    };
    for (const auto& Case : Cases) {
        const auto Answer = Curl.Fetch(Sites->Base("PS") + "/speed.php",
                                       TFetchOptions().Post(Case.Body).User(Case.UserPwd));
        EXPECT_EQ(Answer.Status, Case.Status) << Case.Body;
        // Read straight after each post, because the record holds only the latest request.
        EXPECT_EQ(Curl.Fetch(Sites->Base("PS") + "/last-speed").Body, Case.Record) << Case.Body;
    }
}

TEST_F(SitesTest, HttpsSitesCarryACertificateOfTheTestCa) {
    TCurl Curl;
    const std::string Port = std::to_string(Sites->Port("SGAM22"));
    // The certificate has to be valid for the numeric address and for the name, as both are used
    // to reach the site.
    for (const std::string Host : {"127.0.0.1", "localhost"}) {
        const auto Page =
            Curl.Fetch("https://" + Host + ":" + Port + "/stats/", TFetchOptions().User("sg:pw"));
        EXPECT_EQ(Page.Code, 0) << Host;
        EXPECT_EQ(Page.Status, 200) << Host;
    }
    const std::string System = "/etc/ssl/certs/ca-certificates.crt";
    // The path is not present on every system, so the check is left out where it is missing. Where
    // it exists, the failure with 60 proves that the successes above came from real verification.
    if (std::filesystem::exists(System)) {
        TCurl Other;
        EXPECT_EQ(
            Other.Fetch(Sites->Base("SGAM22") + "/stats/", TFetchOptions().TrustOnly(System)).Code,
            60);  // CURLE_PEER_FAILED_VERIFICATION
    }
}

TEST(SitesOptions, AccountsPortsAndMistakes) {
    // The password of the first entry is everything between the login and the last colon, p:a:ss.
    // "a::" gives an empty password and an empty balance, which falls back to the default.
    const auto Options =
        ParseSitesOptions({"--sat", "RAM1:u:p:a:ss:1.5", "--sat", "PS:u:p", "--account",
                           "a::", "--port", "balance=8080", "--russian", "SATGSIR"});
    const auto& Ram = Options.ProviderAccounts.at("RAM1").at(0);
    EXPECT_EQ(Ram.Login, "u");
    EXPECT_EQ(Ram.Password, "p:a:ss");
    EXPECT_EQ(Ram.Balance, "1.5");
    EXPECT_EQ(Options.ProviderAccounts.at("PS").at(0).Balance, "42.10");
    EXPECT_EQ(Options.ServiceAccounts.at(0).Password, "");
    EXPECT_EQ(Options.ServiceAccounts.at(0).Balance, "1500000000");
    EXPECT_EQ(Options.Ports.at("balance"), 8080);
    const std::vector<std::vector<std::string>> Bad = {
        {"--sat", "ps:u:p"},
        {"--sat", "PS"},
        {"--account", "nocolon"},
        {"--port", "PS=70000"},
        {"--port", "XX=1"},
        {"--russian", "PS"},
        {"--cert"},
        {"--unknown", "x"},
    };
    // Each mistake is parsed by itself, so one error cannot hide another. Among them are a code in
    // lower case, a port above 65535, a port for an unknown site and an option without its value.
    for (const auto& Args : Bad) EXPECT_THROW(ParseSitesOptions(Args), std::invalid_argument);
}

TEST(SitesProcess, EndsCleanlyOnSigterm) {
    // Uses a process of its own, as the signal would end the shared one for the other tests.
    TSitesProcess Sites({});
    TCurl Curl;
    // An answer shows that the site is up before the signal is sent. A request without a login is
    // answered with ERROR.
    EXPECT_EQ(Curl.Fetch(Sites.Base("balance") + "/bal.php").Body, "ERROR");
    Sites.Child.Signal(SIGTERM);
    const int Status = Sites.Child.Wait();
    // WIFEXITED tells a regular exit from death by the signal; only the former, with code 0,
    // passes.
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
}

}  // namespace
}  // namespace nuvaro::test
