#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "builtin/Settings.h"
#include "config/Config.h"
#include "http/Http.h"

namespace nuvaro {

// One item of the "speed_in" or "speed_out" submenu and what choosing it writes.
struct TSpeedRow {
    std::string_view Item;  // the menu item (see MenuEntries for its caption)
    bool Inbound;           // speed_in (SpeedInMin/Max) or speed_out (SpeedOutMin/Max)
    int32_t Min;
    int32_t Max;
    std::string_view SpeedText;  // sent to the satellite provider; empty for outbound rows
};

// The eight inbound rows, then the six outbound rows, each group in menu order.
extern const std::array<TSpeedRow, 14> SpeedRows;

// The one item of each submenu that carries the check mark for the first remote's maxima.
std::string_view SpeedInItem(int32_t SpeedInMax);
std::string_view SpeedOutItem(int32_t SpeedOutMax);

// The row of a menu item, or nullptr.
const TSpeedRow* FindSpeedRow(std::string_view Item);

// Writes the row's minimum and maximum into every remote whose ServerHost equals one of the known
// server addresses exactly; other remotes stay untouched. Returns how many remotes changed.
int32_t ApplySpeedRow(TConfig& Config, const TSettings& Settings, const TSpeedRow& Row);

// The provider request of an inbound choice (see SetSatSpeedForRow), or nullopt for none.
std::optional<THttpCall> SatSpeedCallForRow(const TSettings& Settings, const TConfig& Config,
                                            const TSpeedRow& Row);

// The provider step of an inbound choice: with SatSetSpeed, "PS" gets SetPlanetSkySpeed and "SPS"
// SetSpectrumSatSpeed with the row's speed text. Outbound rows and other providers send nothing.
void SetSatSpeedForRow(IHttp& Http, const TProxy& Proxy, const TSettings& Settings,
                       const TConfig& Config, const TSpeedRow& Row);

}  // namespace nuvaro
