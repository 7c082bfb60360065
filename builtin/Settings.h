#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvaro {

// One of the service's five servers: its menu item and the address that remotes are compared with.
struct TKnownServer {
    std::string Name;      // "EU", "RU-M10", ...
    std::string MenuItem;  // its menu item (see MenuEntries)
    std::string Address;   // dotted IPv4 address, compared byte for byte
    std::string LineItem;  // the line of the "Server check" submenu with its last measure
};

// One satellite provider's site: its code, its fixed scheme and its base address.
struct TProviderSite {
    std::string Code;  // "PS", "SGAM22", ...
    std::string Base;  // scheme://host[:port], no trailing slash
};

// Values built into the shell, each overridable by an environment variable; read once at start.
struct TSettings {
    std::array<TKnownServer, 5> KnownServers;
    std::string BalanceUrl;  // scheme://host[:port] of the balance endpoint
    std::vector<TProviderSite> Sites;
    std::string DaemonPath;
    long HttpTimeoutSeconds = 15;
    int StatsIntervalMs = 60000;
    // The link's rate is read as often as the statistics, and at least every 10 s.
    int RateIntervalMs() const { return std::min(StatsIntervalMs, 10000); }
    // How often the current server is checked while the daemon runs; 0: never.
    int ServerCheckMs = 300000;
    // How often the balance is asked again while the daemon runs, when the environment says
    // (0: never); else the program's settings say it.
    std::optional<int> BalanceRefreshMs;
    // How often the satellite provider's balance is asked again while the daemon runs; 0: never.
    int SatBalanceRefreshMs = 3600000;

    // The base address of a provider's site, empty for an unknown code.
    std::string SiteBase(std::string_view Code) const;
    // True when Host equals one of the five known addresses exactly.
    bool IsKnownServer(std::string_view Host) const;
};

using TEnvFn = std::function<const char*(const char*)>;

// Builds the settings from the environment (GetEnv returns nullptr for an unset variable).
// A bad number keeps the default. A site value without a scheme gets the provider's scheme.
// InstalledDaemon is the daemon installed with the program (see ChooseDaemonPath).
TSettings LoadSettings(const TEnvFn& GetEnv, const std::string& InstalledDaemon = {});

// The daemon to run: Configured (NUVARO_DAEMON) when not empty; else ./nuvaro_daemon when
// WorkFolder has one; else InstalledDaemon when that file is there; else ./nuvaro_daemon, whose
// start then fails as a missing daemon's does.
std::string ChooseDaemonPath(const char* Configured, const std::string& WorkFolder,
                             const std::string& InstalledDaemon);

// The variables LoadSettings reads, with their defaults, for --help and the README.
std::vector<std::pair<std::string, std::string>> SettingsVariables();

}  // namespace nuvaro
