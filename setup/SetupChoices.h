#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "config/Config.h"

namespace nuvaro {

// The port that each provider of ComboBox2 gives the daemon, by index.
inline constexpr std::array<int32_t, 6> ProviderPorts{2026, 2030, 2036, 2040, 2046, 2003};

// What the user chose in the first-run dialog. Indices are the selections of the drop-down boxes,
// -1 when a box has none; texts are Windows-1251 bytes, exactly as typed.
struct TSetupChoices {
    int ConnectionType = 0;   // ComboBox1: 0 no satellite, 1 satellite with VPN, 2 without VPN
    int GroundSpeed = -1;     // ComboBox3
    int SatelliteSpeed = -1;  // ComboBox4
    std::string Login;        // Edit1
    std::string Passwd;       // Edit2
    std::string PortText;     // Edit5
};

// The daemon's listening port for the port text: the configuration's integer rule, 2002 otherwise.
int32_t FirstSetupPort(const std::string& PortText);

// Adds to Config what the first-run setup writes: the server values, one remote towards EuAddress
// and its two locals (the HTTP proxy on 127.0.0.1:3128 and service 2 on 127.0.0.1:1080).
void FillFirstSetupConfig(TConfig& Config, const TSetupChoices& Choices,
                          const std::string& EuAddress);

// What the first-run dialog would show for the configuration's first remote and listening port:
// the connection type from the remote's MRU (satellite with VPN unless the port is a provider's),
// the speed rows that give its speeds (-1 where none does), its login, password and the port.
TSetupChoices ChoicesFromConfig(const TConfig& Config);

// The port text as the settings window takes it: a whole number from 1 to 65535, else nullopt.
std::optional<int32_t> UsablePort(const std::string& PortText);

// Sets in Config what the first-run dialog sets from Choices, keeping everything else: the first
// remote's login and password, its MRU and the speeds of the chosen rows unless they are still
// those ChoicesFromConfig shows, and the first listening port (which must be usable) unless it is
// still the one shown. Without a remote only the port is set.
void ApplySetupChoices(TConfig& Config, const TSetupChoices& Choices);

}  // namespace nuvaro
