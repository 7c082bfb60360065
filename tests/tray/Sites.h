#pragma once

#include <map>
#include <string>

#include "tray/Process.h"

namespace nuvaro {

// The satellite-provider account that the sites hold for every provider code.
inline constexpr const char* kSatLogin = "sat-user";
inline constexpr const char* kSatPasswd = "sat-pass";

// The balance each provider's pages show for that account: a different one per code, so that a
// page of the wrong provider cannot pass for the right one.
struct TProviderBalance {
    const char* Code;
    const char* Balance;
};
inline constexpr TProviderBalance kProviderBalances[] = {
    {"PS", "42.10"},     {"SPS", "1234.56"},   {"SGAM22", "12.50"},
    {"SGW6", "7.25"},    {"RY200", "150.00"},  {"RAM1", "75.00"},
    {"RI904", "310.00"}, {"SATGEUR", "55.20"}, {"SATGSIR", "64.80"},
};
// The SatGate site that shows its Russian pages in KOI8-R; the other shows the English ones.
inline constexpr const char* kRussianSatGate = "SATGSIR";

// The stand-in balance endpoint and provider sites (nuvaro_sites) on free 127.0.0.1 ports, with
// the service account of the tray tests and the provider account above; stopped by process id.
class TSites {
public:
    // Service account Login:Passwd with Balance; LogDir receives the program's output.
    TSites(const std::string& LogDir, const std::string& Login, const std::string& Passwd,
           long long Balance);
    TSites(const TSites&) = delete;
    TSites& operator=(const TSites&) = delete;
    ~TSites() = default;

    // NUVARO_BALANCE_URL and every NUVARO_SITE_<code>, pointing at this instance.
    TEnv SettingsEnv() const;
    // What the speed page of "PS" or "SPS" last received: code, user, auth ("ok", "denied",
    // "none") and body; empty when it received nothing.
    std::map<std::string, std::string> LastSpeed(const std::string& Code) const;
    // What the site ("balance" or a provider code) shows the account Login from now on; true
    // when it took it.
    bool SetBalance(const std::string& Site, const std::string& Login,
                    const std::string& Balance) const;
    // How many balance pages the site has served; -1 when it did not answer.
    int Asked(const std::string& Site) const;
    // A GET of Path on the balance site through the HTTP proxy on 127.0.0.1:ProxyPort, on a
    // connection of its own; true when an answer came back.
    bool FetchThroughProxy(int ProxyPort, const std::string& Path) const;

private:
    std::string LogDir_;
    TProcess Server_;
    std::map<std::string, std::string> Bases_;  // site name -> scheme://127.0.0.1:port
};

}  // namespace nuvaro
