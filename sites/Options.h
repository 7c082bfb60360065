#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace nuvaro {

struct TSiteAccount {
    std::string Login;
    std::string Password;
    std::string Balance;  // as the page or the endpoint shows it
};

// One provider's site: its code, its scheme and the balance its pages show by default.
struct TProviderInfo {
    std::string_view Code;
    bool Https;
    std::string_view DefaultBalance;
};

inline constexpr TProviderInfo Providers[] = {
    {"PS", false, "42.10"},     {"SPS", true, "1234.56"},   {"SGAM22", true, "12.50"},
    {"SGW6", true, "7.25"},     {"RY200", false, "150.00"}, {"RAM1", false, "75.00"},
    {"RI904", false, "310.00"}, {"SATGEUR", true, "55.20"}, {"SATGSIR", true, "64.80"},
};

// The balance endpoint's name among the sites, and its default balance (3.0000 in the menu).
inline constexpr std::string_view BalanceSite = "balance";
inline constexpr std::string_view DefaultServiceBalance = "1500000000";

const TProviderInfo* FindProvider(std::string_view Code);

struct TSitesOptions {
    std::vector<TSiteAccount> ServiceAccounts;
    std::map<std::string, std::vector<TSiteAccount>> ProviderAccounts;  // by provider code
    std::set<std::string> Russian;                                      // SatGate codes
    std::map<std::string, int> Ports;  // by site name; absent or 0: a free port
    std::string CertFile;
    std::string KeyFile;
};

// Reads the command line (without the program name). Raises std::invalid_argument with a
// message for the user.
TSitesOptions ParseSitesOptions(const std::vector<std::string>& Args);

extern const char* const SitesUsage;

}  // namespace nuvaro
