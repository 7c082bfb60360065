#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "builtin/Settings.h"
#include "config/Config.h"
#include "http/Http.h"

namespace nuvaro {

// The provider's one-digit speed code for a speed text (exact byte match), or nullopt when the
// provider refuses the text.
std::optional<char> PlanetSkySpeedCode(std::string_view SpeedText);
std::optional<char> SpectrumSatSpeedCode(std::string_view SpeedText);

// The request that asks the provider to switch; nullopt for a refused text.
std::optional<THttpCall> PlanetSkySpeedCall(const TSettings& Settings, const TConfig& Config,
                                            std::string_view SpeedText);
std::optional<THttpCall> SpectrumSatSpeedCall(const TSettings& Settings, const TConfig& Config,
                                              std::string_view SpeedText);

// Ask the provider to switch the satellite speed: a POST of "S=<code>" (PlanetSky, "/speed.php")
// or "S=<code>&KEY=1" (SpectrumSat, "/speed/") with SatLogin:SatPass. A refused text sends
// nothing; the answer is not looked at.
void SetPlanetSkySpeed(IHttp& Http, const TProxy& Proxy, const TSettings& Settings,
                       const TConfig& Config, std::string_view SpeedText);
void SetSpectrumSatSpeed(IHttp& Http, const TProxy& Proxy, const TSettings& Settings,
                         const TConfig& Config, std::string_view SpeedText);

}  // namespace nuvaro
