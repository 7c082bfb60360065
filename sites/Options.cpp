#include "sites/Options.h"

#include <charconv>
#include <stdexcept>

namespace nuvaro {

const char* const SitesUsage =
    "usage: nuvaro_sites [options]\n"
    "Serves the service's balance endpoint and the satellite providers' pages on 127.0.0.1 and\n"
    "prints one line naming every site's base address.\n"
    "  --account LOGIN:PASS[:BALANCE]       an account of the balance endpoint (repeatable)\n"
    "  --sat CODE:LOGIN:PASS[:BALANCE]      an account at provider CODE (repeatable); BALANCE is\n"
    "                                       shown as given; a password with ':' needs BALANCE\n"
    "  --russian CODE                       SatGate site CODE shows its Russian KOI8-R pages\n"
    "  --port SITE=PORT                     fixed port for 'balance' or a provider code\n"
    "  --cert FILE --key FILE               server certificate and key of the HTTPS sites\n"
    "Every site also takes POST /stand-in/balance with login=LOGIN&balance=BALANCE, which sets\n"
    "what it shows that account from then on, and answers GET /stand-in/asked with the number\n"
    "of balance pages it has served.\n";

// Compares the code exactly, case included. The result points into the constant table and stays
// valid for the whole run; nullptr means an unknown code.
const TProviderInfo* FindProvider(std::string_view Code) {
    for (const auto& Provider : Providers) {
        if (Provider.Code == Code) return &Provider;
    }
    return nullptr;
}

namespace {

// Being noreturn, it lets the code after a failed check rely on that check.
[[noreturn]] void Fail(const std::string& Text) {
    throw std::invalid_argument(Text);
}

// LOGIN:PASS or LOGIN:PASS:BALANCE; the password runs to the last colon when a balance follows.
TSiteAccount ParseAccount(std::string_view Text, std::string_view DefaultBalance,
                          const std::string& Option) {
    const size_t First = Text.find(':');
    if (First == std::string_view::npos) Fail(Option + " needs LOGIN:PASS[:BALANCE]");
    TSiteAccount Account;
    Account.Login = Text.substr(0, First);
    const std::string_view Rest = Text.substr(First + 1);
    // "bob:a:b:5" leaves "a:b:5" here, so the password is "a:b" and the balance "5". With "bob:pw"
    // there is no second colon: substr takes all of the rest as the password.
    const size_t Last = Rest.rfind(':');
    Account.Password = Rest.substr(0, Last);
    Account.Balance = Last == std::string_view::npos ? std::string(DefaultBalance)
                                                     : std::string(Rest.substr(Last + 1));
    // "bob:pw:" names an empty balance and gets the default as well.
    if (Account.Balance.empty()) Account.Balance = DefaultBalance;
    return Account;
}

}  // namespace

TSitesOptions ParseSitesOptions(const std::vector<std::string>& Args) {
    TSitesOptions Options;
    for (size_t I = 0; I < Args.size(); ++I) {
        const std::string& Option = Args[I];
        // Every option takes a value, so this is checked before the option's name is looked at.
        if (I + 1 >= Args.size()) Fail(Option + " needs a value");
        const std::string& Value = Args[++I];
        if (Option == "--account") {
            Options.ServiceAccounts.push_back(ParseAccount(Value, DefaultServiceBalance, Option));
        } else if (Option == "--sat") {
            // Without a colon the whole value is looked up as a code, which may well be found;
            // hence the separate test for the colon.
            const size_t Colon = Value.find(':');
            const auto* Provider = FindProvider(std::string_view(Value).substr(0, Colon));
            if (Provider == nullptr || Colon == std::string::npos) {
                Fail("--sat needs CODE:LOGIN:PASS[:BALANCE] with a known provider code");
            }
            // The account text starts behind the code's colon: "PS:bob:pw" passes on "bob:pw", and
            // the balance defaults to that provider's own.
            Options.ProviderAccounts[std::string(Provider->Code)].push_back(ParseAccount(
                std::string_view(Value).substr(Colon + 1), Provider->DefaultBalance, Option));
        } else if (Option == "--russian") {
            if (Value != "SATGEUR" && Value != "SATGSIR") Fail("--russian takes a SatGate code");
            Options.Russian.insert(Value);
        } else if (Option == "--port") {
            const size_t Equals = Value.find('=');
            const std::string Site = Value.substr(0, Equals);
            // -1 marks a port that is missing or unreadable, so the range check below refuses it
            // too.
            int Port = -1;
            if (Equals != std::string::npos) {
                const char* Begin = Value.data() + Equals + 1;
                const char* End = Value.data() + Value.size();
                const auto Result = std::from_chars(Begin, End, Port);
                // The number must reach the end of the value: "PS=80x" stops at the "x" and is
                // refused.
                if (Result.ec != std::errc() || Result.ptr != End) Port = -1;
            }
            if ((Site != BalanceSite && FindProvider(Site) == nullptr) || Port < 0 ||
                Port > 65535) {
                Fail("--port needs SITE=PORT with 'balance' or a provider code");
            }
            // A repeated option for the same site replaces the earlier port.
            Options.Ports[Site] = Port;
        } else if (Option == "--cert") {
            Options.CertFile = Value;
        } else if (Option == "--key") {
            Options.KeyFile = Value;
        } else {
            Fail("unknown option " + Option);
        }
    }
    return Options;
}

}  // namespace nuvaro
