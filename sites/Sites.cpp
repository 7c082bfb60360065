#include "sites/Sites.h"

#include <httplib.h>

#include <optional>
#include <stdexcept>

#include "sites/Codec.h"
#include "sites/Pages.h"

namespace nuvaro {

namespace {

constexpr size_t WorkerThreads = 4;
constexpr char Koi8Html[] = "text/html; charset=koi8-r";
constexpr char PlainHtml[] = "text/html";

// "/bal.php?login=a" gives "login=a"; a target without "?" gives an empty string, which FormFields
// turns into no fields.
std::string RawQuery(const std::string& Target) {
    const size_t Question = Target.find('?');
    return Question == std::string::npos ? std::string() : Target.substr(Question + 1);
}

// The last line serves RY200 and RAM1. The SatGate codes do not get here, as InstallProvider sends
// them elsewhere. A new provider without a line of its own would get the Raduga page.
std::string PageFor(const TSiteAccount& Account, const std::string& Code) {
    if (Code == "PS") return PlanetSkyPage(Account.Balance);
    if (Code == "SGAM22") return SpacegatePage("AM22", Account.Balance);
    if (Code == "SGW6") return SpacegatePage("W6", Account.Balance);
    if (Code == "SPS") return SpectrumSatPage(Account.Balance);
    if (Code == "RI904") return RadugaKoi8Page(Account.Balance);
    return RadugaEntityPage(Account.Balance);
}

std::string SessionCookie(const std::string& Code) {
    return Code + "_SID";
}

// The value of the named cookie in the request's Cookie fields.
std::string CookieValue(const httplib::Request& Request, const std::string& Name) {
    const size_t Count = Request.get_header_value_count("Cookie");
    for (size_t I = 0; I < Count; ++I) {
        const std::string Field = Request.get_header_value("Cookie", I);
        std::string_view Cookies = Field;
        while (!Cookies.empty()) {
            const size_t Semicolon = Cookies.find(';');
            std::string_view Pair = Cookies.substr(0, Semicolon);
            while (!Pair.empty() && Pair.front() == ' ') Pair.remove_prefix(1);
            // The "=" belongs to the comparison, so a cookie whose name merely starts with Name
            // does not match. In "a=1; PS_SID=7" the second pair loses its space first and then
            // gives "7" for PS_SID. The first match wins, and no match gives an empty string.
            if (Pair.substr(0, Name.size() + 1) == Name + "=") {
                return std::string(Pair.substr(Name.size() + 1));
            }
            if (Semicolon == std::string_view::npos) break;
            Cookies.remove_prefix(Semicolon + 1);
        }
    }
    return {};
}

}  // namespace

TSites::TSites(TSitesOptions SitesOptions) : Options(std::move(SitesOptions)) {}

// The handlers capture this, so the threads have to end before the members go. It also covers
// leaving main after a failed Bind, when no thread has been started.
TSites::~TSites() {
    Stop();
}

void TSites::Bind() {
    auto Add = [this](const std::string& Name, bool Https) {
        TSite Site;
        Site.Name = Name;
        Site.Https = Https;
        if (Https) {
            auto Server = std::make_unique<httplib::SSLServer>(Options.CertFile.c_str(),
                                                               Options.KeyFile.c_str());
            if (!Server->is_valid()) {
                throw std::runtime_error("cannot use the certificate " + Options.CertFile +
                                         " and key " + Options.KeyFile);
            }
            Site.Server = std::move(Server);
        } else {
            Site.Server = std::make_unique<httplib::Server>();
        }
        Site.Server->new_task_queue = [] { return new httplib::ThreadPool(WorkerThreads); };
        Site.Server->set_keep_alive_timeout(2);
        // Answers go out in several writes; without this, delayed ACKs hold each one back.
        Site.Server->set_tcp_nodelay(true);
        const auto Fixed = Options.Ports.find(Name);
        if (Fixed != Options.Ports.end() && Fixed->second != 0) {
            Site.Port = Site.Server->bind_to_port("127.0.0.1", Fixed->second) ? Fixed->second : -1;
        } else {
            Site.Port = Site.Server->bind_to_any_port("127.0.0.1");
        }
        if (Site.Port <= 0) throw std::runtime_error("cannot listen for the site " + Name);
        Sites.push_back(std::move(Site));
    };

    Add(std::string(BalanceSite), false);
    InstallBalance(*Sites.back().Server);
    InstallControl(*Sites.back().Server, std::string(BalanceSite));
    for (const auto& Provider : Providers) {
        Add(std::string(Provider.Code), Provider.Https);
        InstallProvider(*Sites.back().Server, Provider);
        InstallControl(*Sites.back().Server, std::string(Provider.Code));
    }
}

std::string TSites::BasesLine() const {
    std::string Line;
    for (const auto& Site : Sites) {
        if (!Line.empty()) Line += ' ';
        Line += Site.Name + (Site.Https ? "=https://127.0.0.1:" : "=http://127.0.0.1:") +
                std::to_string(Site.Port);
    }
    return Line;
}

void TSites::Start() {
    for (auto& Site : Sites) {
        // The port already accepts connections since Bind, so a client that reads the printed
        // address at once does not get refused. The thread takes the server's own pointer, as the
        // loop variable ends before the thread does.
        Site.Thread = std::thread([Server = Site.Server.get()] { Server->listen_after_bind(); });
    }
}

void TSites::Stop() {
    for (auto& Site : Sites) {
        Site.Server->stop();
        // main calls Stop and the destructor calls it again; the check keeps a thread from being
        // joined twice, and skips one that never started.
        if (Site.Thread.joinable()) Site.Thread.join();
    }
}

void TSites::InstallBalance(httplib::Server& Server) {
    Server.Get("/bal.php", [this](const httplib::Request& Request, httplib::Response& Response) {
        // Read from the raw target: the shell writes the login byte for byte, and only the
        // bytes a URL cannot hold arrive percent-encoded.
        auto Fields = FormFields(RawQuery(Request.target));
        std::string Answer = "ERROR";
        std::lock_guard Lock(Mutex);
        ++Asked[std::string(BalanceSite)];
        if (Fields.count("login") && Fields.count("md") && Fields.count("rand")) {
            for (const auto& Account : Options.ServiceAccounts) {
                if (Account.Login == Fields["login"] &&
                    Md5UpperHex(Account.Login + Account.Password + Fields["rand"]) ==
                        Fields["md"]) {
                    Answer = Account.Balance;
                    break;
                }
            }
        }
        Response.set_content(Answer, "text/plain");
    });
}

std::vector<TSiteAccount>* TSites::AccountsOf(const std::string& Site) {
    if (Site == BalanceSite) return &Options.ServiceAccounts;
    const auto Found = Options.ProviderAccounts.find(Site);
    return Found == Options.ProviderAccounts.end() ? nullptr : &Found->second;
}

void TSites::InstallControl(httplib::Server& Server, const std::string& Site) {
    Server.Post("/stand-in/balance",
                [this, Site](const httplib::Request& Request, httplib::Response& Response) {
                    auto Fields = FormFields(Request.body);
                    std::lock_guard Lock(Mutex);
                    if (std::vector<TSiteAccount>* Accounts = AccountsOf(Site)) {
                        for (TSiteAccount& Account : *Accounts) {
                            if (Account.Login != Fields["login"]) continue;
                            Account.Balance = Fields["balance"];
                            Response.set_content("ok\n", "text/plain");
                            return;
                        }
                    }
                    Response.status = 404;
                    Response.set_content("no such account\n", "text/plain");
                });
    Server.Get("/stand-in/asked",
               [this, Site](const httplib::Request&, httplib::Response& Response) {
                   std::lock_guard Lock(Mutex);
                   Response.set_content(std::to_string(Asked[Site]) + "\n", "text/plain");
               });
}

// The result points into Options and stays valid as long as this object does. nullptr covers a
// missing or malformed header, a provider without accounts and a wrong login or password alike.
const TSiteAccount* TSites::Authorize(const std::string& Code,
                                      const httplib::Request& Request) const {
    // A request with two Authorization headers is refused, as it would be unclear which one
    // counts.
    if (Request.get_header_value_count("Authorization") != 1) return nullptr;
    const auto Credentials = ParseBasic(Request.get_header_value("Authorization"));
    const auto Accounts = Options.ProviderAccounts.find(Code);
    if (!Credentials || Accounts == Options.ProviderAccounts.end()) return nullptr;
    for (const auto& Account : Accounts->second) {
        if (Account.Login == Credentials->User && Account.Password == Credentials->Password) {
            return &Account;
        }
    }
    return nullptr;
}

void TSites::Protected(const std::string& Code, const httplib::Request& Request,
                       httplib::Response& Response,
                       std::string (*Page)(const TSiteAccount&, const std::string&)) {
    std::optional<TSiteAccount> Account;
    {
        std::lock_guard Lock(Mutex);
        ++Asked[Code];
        if (const TSiteAccount* Found = Authorize(Code, Request)) Account = *Found;
    }
    if (!Account) {
        Response.status = 401;
        Response.set_header("WWW-Authenticate", "Basic realm=\"" + Code + "\"");
        Response.set_content(UnauthorizedPage(), PlainHtml);
        return;
    }
    Response.set_content(Page(*Account, Code), Code == "RI904" ? Koi8Html : PlainHtml);
}

void TSites::InstallProvider(httplib::Server& Server, const TProviderInfo& Provider) {
    const std::string Code(Provider.Code);
    if (Code == "SATGEUR" || Code == "SATGSIR") {
        InstallSatGate(Server, Code);
        return;
    }
    std::string Path = "/";
    if (Code == "SGAM22" || Code == "SGW6") Path = "/stats/";
    if (Code == "RY200" || Code == "RAM1" || Code == "RI904") Path = "/rus/";
    Server.Get(Path, [this, Code](const httplib::Request& Request, httplib::Response& Response) {
        // The Raduga sites have their page only at "/rus/?mode=info". Any other mode, or none,
        // gives 404 before the credentials are looked at.
        if (Request.path.rfind("/rus/", 0) == 0 &&
            FormFields(RawQuery(Request.target))["mode"] != "info") {
            Response.status = 404;
            return;
        }
        Protected(Code, Request, Response, PageFor);
    });
    // The suffix is what the body must carry behind the speed digit: nothing for PS, "&KEY=1" for
    // SPS.
    if (Code == "PS") InstallSpeed(Server, Code, "/speed.php", "");
    if (Code == "SPS") InstallSpeed(Server, Code, "/speed/", "&KEY=1");
}

void TSites::InstallSpeed(httplib::Server& Server, const std::string& Code, const std::string& Path,
                          const std::string& Suffix) {
    Server.Post(Path,
                [this, Code, Suffix](const httplib::Request& Request, httplib::Response& Response) {
                    TSpeedRecord Record;
                    Record.Body = Request.body;
                    const auto* Account = Authorize(Code, Request);
                    const auto Credentials = ParseBasic(Request.get_header_value("Authorization"));
                    Record.User = Credentials ? Credentials->User : "";
                    // "ok" is a matching account, "denied" readable credentials that Authorize
                    // refused, and "none" a header that is missing or not Basic.
                    Record.Auth = Account != nullptr ? "ok" : Credentials ? "denied" : "none";
                    // PS takes "S=4", three bytes, and SPS "S=4&KEY=1", nine. The size is tested
                    // first because the tests behind it read from index 2 and 3, which a shorter
                    // body may not have. Only the digits 1 to 9 are speeds.
                    const bool WellFormed = Request.body.size() == 3 + Suffix.size() &&
                                            Request.body.compare(0, 2, "S=") == 0 &&
                                            Request.body[2] >= '1' && Request.body[2] <= '9' &&
                                            Request.body.compare(3, std::string::npos, Suffix) == 0;
                    Record.Code = WellFormed ? Request.body.substr(2, 1) : "";
                    {
                        // The record is kept before the answer is chosen, so refused and malformed
                        // requests can be seen at /last-speed too. Each one replaces the site's
                        // previous record.
                        std::lock_guard Lock(Mutex);
                        LastSpeed[Code] = Record;
                    }
                    if (Account == nullptr) {
                        Response.status = 401;
                        Response.set_header("WWW-Authenticate", "Basic realm=\"" + Code + "\"");
                        Response.set_content(UnauthorizedPage(), PlainHtml);
                    } else if (!WellFormed) {
                        Response.status = 400;
                        Response.set_content("Unknown speed\r\n", "text/plain");
                    } else {
                        Response.set_content("Speed changed\r\n", "text/plain");
                    }
                });
    Server.Get("/last-speed", [this, Code](const httplib::Request&, httplib::Response& Response) {
        // Held until the answer is built, since Record below refers into the map that a speed
        // request may be changing.
        std::lock_guard Lock(Mutex);
        const auto Found = LastSpeed.find(Code);
        if (Found == LastSpeed.end()) {
            Response.status = 404;
            Response.set_content("none\n", "text/plain");
            return;
        }
        const auto& Record = Found->second;
        Response.set_content("code=" + Record.Code + "\nuser=" + Record.User +
                                 "\nauth=" + Record.Auth + "\nbody=" + Record.Body + "\n",
                             "text/plain");
    });
}

void TSites::InstallSatGate(httplib::Server& Server, const std::string& Code) {
    const bool Russian = Options.Russian.count(Code) > 0;
    const char* Type = Russian ? Koi8Html : PlainHtml;
    Server.Get("/index.php", [Russian, Type](const httplib::Request&, httplib::Response& Response) {
        Response.set_content(SatGateLoginPage(Russian, false), Type);
    });
    Server.Post("/index.php", [this, Code, Russian, Type](const httplib::Request& Request,
                                                          httplib::Response& Response) {
        // The form comes as the shell builds it, without form encoding; '+' is a plus.
        auto Fields = FormFields(Request.body);
        const auto Accounts = Options.ProviderAccounts.find(Code);
        if (Accounts != Options.ProviderAccounts.end()) {
            for (const auto& Account : Accounts->second) {
                if (Account.Login != Fields["login"] || Account.Password != Fields["password"]) {
                    continue;
                }
                const std::string Token = RandomToken();
                {
                    std::lock_guard Lock(Mutex);
                    Logins[Code][Token] = Account.Login;
                }
                Response.set_header(
                    "Set-Cookie", SessionCookie(Code) + "=" + Token + "; Path=/; Secure; HttpOnly");
                Response.set_redirect("/balance.php", 302);
                return;
            }
        }
        Response.set_content(SatGateLoginPage(Russian, true), Type);
    });
    Server.Get("/balance.php", [this, Code, Russian, Type](const httplib::Request& Request,
                                                           httplib::Response& Response) {
        const std::string Token = CookieValue(Request, SessionCookie(Code));
        std::string Login;
        bool Known = false;
        std::lock_guard Lock(Mutex);
        ++Asked[Code];
        const auto Found = Logins[Code].find(Token);
        Known = !Token.empty() && Found != Logins[Code].end();
        if (Known) Login = Found->second;
        const auto Accounts = Options.ProviderAccounts.find(Code);
        if (Known && Accounts != Options.ProviderAccounts.end()) {
            for (const auto& Account : Accounts->second) {
                if (Account.Login == Login) {
                    Response.set_content(SatGateBalancePage(Russian, Account.Balance), Type);
                    return;
                }
            }
        }
        Response.set_redirect("/index.php", 302);
    });
}

}  // namespace nuvaro
