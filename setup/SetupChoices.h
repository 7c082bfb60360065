#pragma once

#include <string>

#include "config/Config.h"

namespace nuvaro {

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

}  // namespace nuvaro
