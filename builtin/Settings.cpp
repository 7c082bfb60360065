/*
 * Turns environment variables and built-in defaults into one TSettings value. LoadSettings fills
 * in the servers' menu names from MenuEntries, then reads the variables through small helpers that
 * take the default when a text is empty or a number does not parse, so a bad number does not stop
 * the start. SettingsVariables lists the same variables for display from the same tables, but the
 * numeric defaults are written out in both functions and have to be changed together.
 */
#include "builtin/Settings.h"

#include <charconv>

#include "builtin/MenuTable.h"
#include "config/EntryExists.h"

namespace nuvaro {

namespace {

struct TVariable {
    const char* Name;
    const char* Default;
};

// Documentation-range addresses and reserved names: the defaults are never contacted.
constexpr TVariable kServerVars[5] = {
    {"NUVARO_SERVER_EU", "192.0.2.1"},    {"NUVARO_SERVER_RU_M10", "192.0.2.2"},
    {"NUVARO_SERVER_RU_M9", "192.0.2.3"}, {"NUVARO_SERVER_UA", "192.0.2.4"},
    {"NUVARO_SERVER_USA", "192.0.2.5"},
};

struct TSiteVar {
    const char* Code;
    const char* Scheme;
    const char* Host;
};

// A new row is enough to add a site: the loops in LoadSettings and SettingsVariables pick it up.
// The code serves both as the key for SiteBase and as the end of the variable's name, so SGAM22
// gives NUVARO_SITE_SGAM22.
constexpr TSiteVar kSiteVars[] = {
    {"PS", "http", "www.planetsky.example"},       {"SPS", "https", "my.spectrumsat.example"},
    {"SGAM22", "https", "am22.spacegate.example"}, {"SGW6", "https", "w6.spacegate.example"},
    {"RY200", "http", "y200.raduga.example"},      {"RAM1", "http", "am1.raduga.example"},
    {"RI904", "http", "i904.raduga.example"},      {"SATGEUR", "https", "eu.satgate.example"},
    {"SATGSIR", "https", "sir.satgate.example"},
};

constexpr const char* kBalanceVar = "NUVARO_BALANCE_URL";
constexpr const char* kBalanceDefault = "http://balance.nuvaro.example";
constexpr const char* kDaemonVar = "NUVARO_DAEMON";
// The platform's name for programs: nuvaro_daemon.exe on Windows.
constexpr const char* kDaemonFile = "nuvaro_daemon" NUVARO_EXECUTABLE_SUFFIX;
// Has to name the same file as kDaemonFile, since ChooseDaemonPath looks for the one and returns
// the other.
constexpr const char* kDaemonDefault = "./nuvaro_daemon" NUVARO_EXECUTABLE_SUFFIX;
constexpr const char* kDaemonDefaultHelp = "./nuvaro_daemon" NUVARO_EXECUTABLE_SUFFIX
                                           " when there, else the one installed with the program";
constexpr const char* kTimeoutVar = "NUVARO_HTTP_TIMEOUT";
constexpr const char* kIntervalVar = "NUVARO_STATS_INTERVAL_MS";
constexpr const char* kServerCheckVar = "NUVARO_SERVER_CHECK_MS";
constexpr const char* kBalanceRefreshVar = "NUVARO_BALANCE_REFRESH_MS";
// Unset, the settings window's choice holds: every 30 minutes unless the user changed it.
constexpr const char* kBalanceRefreshDefaultHelp =
    "as the settings window sets it, 1800000 at first";
constexpr const char* kSatBalanceRefreshVar = "NUVARO_SAT_BALANCE_REFRESH_MS";

std::string SiteVarName(const TSiteVar& Site) {
    return std::string("NUVARO_SITE_") + Site.Code;
}

std::string Value(const TEnvFn& GetEnv, const std::string& Name, const std::string& Default) {
    const char* Text = GetEnv(Name.c_str());
    return (Text != nullptr && *Text != '\0') ? std::string(Text) : Default;
}

// Least: the smallest value taken.
template <typename T>
T Number(const TEnvFn& GetEnv, const char* Name, T Default, T Least = 1) {
    const char* Text = GetEnv(Name);
    if (Text == nullptr) return Default;
    std::string_view View(Text);
    T Result{};
    auto [End, Error] = std::from_chars(View.data(), View.data() + View.size(), Result);
    // The whole text must be the number: "15s", " 15" and "+15" give the default, and so do an
    // empty text, a value too large for T and one below Least. With Least at 1, "0" is refused
    // too.
    if (Error != std::errc() || End != View.data() + View.size() || Result < Least) return Default;
    return Result;
}

std::string WithScheme(std::string Base, const char* Scheme) {
    if (Base.find("://") == std::string::npos) Base = std::string(Scheme) + "://" + Base;
    while (!Base.empty() && Base.back() == '/') Base.pop_back();
    return Base;
}

}  // namespace

std::string TSettings::SiteBase(std::string_view Code) const {
    for (const auto& Site : Sites)
        if (Site.Code == Code) return Site.Base;
    return {};
}

bool TSettings::IsKnownServer(std::string_view Host) const {
    for (const auto& Server : KnownServers)
        if (Server.Address == Host) return true;
    return false;
}

std::string ChooseDaemonPath(const char* Configured, const std::string& WorkFolder,
                             const std::string& InstalledDaemon) {
    if (Configured != nullptr && *Configured != '\0') return Configured;
    // The path returned is relative to the current folder, not to WorkFolder, so the two have to
    // be the same, as they are with the "." that LoadSettings passes.
    if (EntryExists(WorkFolder + "/" + kDaemonFile)) return kDaemonDefault;
    if (!InstalledDaemon.empty() && EntryExists(InstalledDaemon)) return InstalledDaemon;
    return kDaemonDefault;
}

TSettings LoadSettings(const TEnvFn& GetEnv, const std::string& InstalledDaemon) {
    TSettings S;
    S.KnownServers = {{{"EU", {}, {}, {}},
                       {"RU-M10", {}, {}, {}},
                       {"RU-M9", {}, {}, {}},
                       {"UA", {}, {}, {}},
                       {"USA", {}, {}, {}}}};
    // The menu lists the servers' items and their lines in the same order.
    size_t Server = 0;
    size_t Line = 0;
    for (const TMenuEntry& Entry : MenuEntries) {
        // The third Server row, RUM9server1, goes to KnownServers[2], which is RU-M9. The size
        // check keeps a sixth such row from writing past the array.
        if (Entry.Handler == EMenuHandler::Server && Server < S.KnownServers.size())
            S.KnownServers[Server++].MenuItem = Entry.Name;
        if (Entry.Handler == EMenuHandler::ServerLine && Line < S.KnownServers.size())
            S.KnownServers[Line++].LineItem = Entry.Name;
    }
    // Pairs by index, so kServerVars has to keep the order of the codes set above.
    for (size_t i = 0; i < S.KnownServers.size(); ++i)
        S.KnownServers[i].Address = Value(GetEnv, kServerVars[i].Name, kServerVars[i].Default);
    S.BalanceUrl = WithScheme(Value(GetEnv, kBalanceVar, kBalanceDefault), "http");
    for (const auto& Site : kSiteVars)
        S.Sites.push_back(
            {Site.Code, WithScheme(Value(GetEnv, SiteVarName(Site), Site.Host), Site.Scheme)});
    S.DaemonPath = ChooseDaemonPath(GetEnv(kDaemonVar), ".", InstalledDaemon);
    S.HttpTimeoutSeconds = Number<long>(GetEnv, kTimeoutVar, 15);
    S.StatsIntervalMs = Number<int>(GetEnv, kIntervalVar, 60000);
    // Here 0 is accepted and means never, while the timeout and the interval above start at 1.
    S.ServerCheckMs = Number<int>(GetEnv, kServerCheckVar, 300000, 0);
    // The fallback -1 lies below the least value 0, so it can only mean that no usable number was
    // given; the optional then stays empty and the program's settings decide. A "0" is kept as 0.
    if (const int Refresh = Number<int>(GetEnv, kBalanceRefreshVar, -1, 0); Refresh >= 0)
        S.BalanceRefreshMs = Refresh;
    S.SatBalanceRefreshMs = Number<int>(GetEnv, kSatBalanceRefreshVar, 3600000, 0);
    return S;
}

std::vector<std::pair<std::string, std::string>> SettingsVariables() {
    std::vector<std::pair<std::string, std::string>> Vars;
    for (const auto& V : kServerVars) Vars.emplace_back(V.Name, V.Default);
    Vars.emplace_back(kBalanceVar, kBalanceDefault);
    // The table keeps scheme and host apart; joined here, they give the same base address that
    // LoadSettings makes of the default.
    for (const auto& Site : kSiteVars)
        Vars.emplace_back(SiteVarName(Site), std::string(Site.Scheme) + "://" + Site.Host);
    Vars.emplace_back(kDaemonVar, kDaemonDefaultHelp);
    Vars.emplace_back(kTimeoutVar, "15");
    Vars.emplace_back(kIntervalVar, "60000");
    Vars.emplace_back(kServerCheckVar, "300000");
    Vars.emplace_back(kBalanceRefreshVar, kBalanceRefreshDefaultHelp);
    Vars.emplace_back(kSatBalanceRefreshVar, "3600000");
    return Vars;
}

}  // namespace nuvaro
