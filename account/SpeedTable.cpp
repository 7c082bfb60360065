/*
 * Holds the table of speed rows and works with it both ways: from a current maximum speed to the
 * item to mark, and from a row to new limits on the known servers and a speed request to the
 * satellite provider. ApplySpeedRow changes only the configuration and sends nothing;
 * SetSatSpeedForRow sends and leaves the configuration as it is.
 */
#include "account/SpeedTable.h"

#include "account/SatSpeed.h"

namespace nuvaro {

// SpeedInItem and SpeedOutItem address the rows by position: the eight inbound ones must come
// first, and each group must rise by speed.
const std::array<TSpeedRow, 14> SpeedRows = {{
    {"gprs1", true, 1000, 4000, "64"},
    {"N64K1", true, 4000, 7000, "64"},
    {"N128K1", true, 8000, 13000, "125"},
    {"N256K1", true, 16000, 25000, "250"},
    {"N512K1", true, 30000, 52000, "500"},
    {"N1MBit1", true, 50000, 100000, "1000"},
    {"N2Mbit1", true, 100000, 200000, "2000"},
    {"N4MBit1", true, 200000, 400000, "4000"},
    {"GPRSDialUP1", false, 0, 1000, ""},
    {"N64KBit1", false, 1000, 4000, ""},
    {"N128Kbit1", false, 4000, 8000, ""},
    {"N256Kbit1", false, 8000, 16000, ""},
    {"N512KBit1", false, 16000, 32000, ""},
    {"N1MBit2", false, 50000, 100000, ""},
}};

// The bounds are inclusive and mostly differ from the rows' Max, yet each inbound Max still falls
// to its own row: 13000 is above 8000 and at most 16000, so it marks row 2, "N128K1".
std::string_view SpeedInItem(int32_t SpeedInMax) {
    // Upper bounds of the first seven inbound rows; anything above marks the last one.
    constexpr int32_t Bounds[] = {4000, 8000, 16000, 32000, 64000, 128000, 256000};
    for (size_t I = 0; I < std::size(Bounds); ++I)
        if (SpeedInMax <= Bounds[I]) return SpeedRows[I].Item;
    return SpeedRows[7].Item;
}

std::string_view SpeedOutItem(int32_t SpeedOutMax) {
    // The outbound rows follow the eight inbound ones.
    constexpr int32_t Bounds[] = {1000, 4000, 8000, 16000, 32000};
    for (size_t I = 0; I < std::size(Bounds); ++I)
        if (SpeedOutMax <= Bounds[I]) return SpeedRows[8 + I].Item;
    return SpeedRows.back().Item;
}

const TSpeedRow* FindSpeedRow(std::string_view Item) {
    for (const auto& Row : SpeedRows)
        if (Row.Item == Item) return &Row;
    return nullptr;
}

int32_t ApplySpeedRow(TConfig& Config, const TSettings& Settings, const TSpeedRow& Row) {
    int32_t Changed = 0;
    const int32_t Count = Config.RemoteCount;
    for (int32_t I = 0; I < Count; ++I) {
        TRemoteParams& Remote = Config.GetRemote(I);
        if (!Settings.IsKnownServer(Remote.ServerHost)) continue;
        (Row.Inbound ? Remote.SpeedInMin : Remote.SpeedOutMin) = Row.Min;
        (Row.Inbound ? Remote.SpeedInMax : Remote.SpeedOutMax) = Row.Max;
        // Counts each remote on a known server, also one that already had these limits.
        ++Changed;
    }
    return Changed;
}

std::optional<THttpCall> SatSpeedCallForRow(const TSettings& Settings, const TConfig& Config,
                                            const TSpeedRow& Row) {
    // Outbound rows have no speed text to send, and SatSetSpeed can switch these requests off
    // altogether.
    if (!Row.Inbound || !Config.SatSetSpeed) return std::nullopt;
    if (Config.SatProvider == "PS") return PlanetSkySpeedCall(Settings, Config, Row.SpeedText);
    if (Config.SatProvider == "SPS") return SpectrumSatSpeedCall(Settings, Config, Row.SpeedText);
    return std::nullopt;
}

void SetSatSpeedForRow(IHttp& Http, const TProxy& Proxy, const TSettings& Settings,
                       const TConfig& Config, const TSpeedRow& Row) {
    if (const auto Call = SatSpeedCallForRow(Settings, Config, Row)) Send(Http, Proxy, *Call);
}

}  // namespace nuvaro
