#include "info/SpeedTable.h"

#include "info/SatSpeed.h"

namespace nuvaro {

const std::array<TSpeedRow, 14> SpeedRows = {{
    {"gprs1", "GPRS/DialUp", "gprs1Click", true, 1000, 4000, "64"},
    {"N64K1", "64Kbit", "N64K1Click", true, 4000, 7000, "64"},
    {"N128K1", "128Kbit", "N128K1Click", true, 8000, 13000, "125"},
    {"N256K1", "256Kbit", "N256K1Click", true, 16000, 25000, "250"},
    {"N512K1", "512Kbit", "N512K1Click", true, 30000, 52000, "500"},
    {"N1MBit1", "1MBit", "N1MBit1Click", true, 50000, 100000, "1000"},
    {"N2Mbit1", "2Mbit", "N2Mbit1Click", true, 100000, 200000, "2000"},
    {"N4MBit1", "4MBit", "N4MBit1Click", true, 200000, 400000, "4000"},
    {"GPRSDialUP1", "GPRS/DialUP", "GPRSDialUP1Click", false, 0, 1000, ""},
    {"N64KBit1", "64Kbit", "N64KBit1Click", false, 1000, 4000, ""},
    {"N128Kbit1", "128Kbit", "N128Kbit1Click", false, 4000, 8000, ""},
    {"N256Kbit1", "256Kbit", "N256Kbit1Click", false, 8000, 16000, ""},
    {"N512KBit1", "512Kbit", "N512KBit1Click", false, 16000, 32000, ""},
    {"N1MBit2", "1Mbit+", "N1MBit2Click", false, 50000, 100000, ""},
}};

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
        // Counts the remotes written to, including those that already held these values.
        ++Changed;
    }
    return Changed;
}

std::optional<THttpCall> SatSpeedCallForRow(const TSettings& Settings, const TConfig& Config,
                                            const TSpeedRow& Row) {
    // The direction is tested first because outbound rows carry no speed text. Past this point
    // nullopt can also come from the provider's own call when it refuses the text.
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
