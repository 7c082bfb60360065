/*
 * Turns a speed text into the provider's one-digit code and sends it to the provider's site with
 * the account's login and password. Both providers follow the same path: the text is looked up in
 * SpeedTexts, a call is built if it has a code, and the call is sent if there is one. A text
 * without a code ends the path before anything is sent.
 */
#include "account/SatSpeed.h"

#include <array>

namespace nuvaro {

namespace {

// Speed texts in code order: the code of a text is its position, counted from 1.
constexpr std::array<std::string_view, 9> SpeedTexts = {"64",   "125",  "250",  "500", "1000",
                                                        "2000", "3000", "4000", "5000"};

// Codes is how many of the first texts the provider accepts, and must not exceed the table's size.
// "1000" stands at index 4, so its code is '5'.
std::optional<char> SpeedCode(std::string_view SpeedText, size_t Codes) {
    for (size_t I = 0; I < Codes; ++I)
        if (SpeedTexts[I] == SpeedText) return static_cast<char>('1' + I);
    return std::nullopt;
}

THttpCall SpeedCall(std::string Url, const TConfig& Config, std::string Body) {
    // The provider's answer tells the shell nothing it acts on.
    return HttpRequestCall(std::move(Url), Config.SatLogin + ":" + Config.SatPass, std::move(Body));
}

}  // namespace

std::optional<char> PlanetSkySpeedCode(std::string_view SpeedText) {
    return SpeedCode(SpeedText, 9);
}

std::optional<char> SpectrumSatSpeedCode(std::string_view SpeedText) {
    // SpectrumSat has no ninth speed.
    return SpeedCode(SpeedText, 8);
}

std::optional<THttpCall> PlanetSkySpeedCall(const TSettings& Settings, const TConfig& Config,
                                            std::string_view SpeedText) {
    const auto Code = PlanetSkySpeedCode(SpeedText);
    if (!Code) return std::nullopt;
    // std::string has to come first: "S=" + *Code alone would move a pointer instead of appending
    // the character.
    return SpeedCall(Settings.SiteBase("PS") + "/speed.php", Config, std::string("S=") + *Code);
}

std::optional<THttpCall> SpectrumSatSpeedCall(const TSettings& Settings, const TConfig& Config,
                                              std::string_view SpeedText) {
    const auto Code = SpectrumSatSpeedCode(SpeedText);
    if (!Code) return std::nullopt;
    return SpeedCall(Settings.SiteBase("SPS") + "/speed/", Config,
                     std::string("S=") + *Code + "&KEY=1");
}

void SetPlanetSkySpeed(IHttp& Http, const TProxy& Proxy, const TSettings& Settings,
                       const TConfig& Config, std::string_view SpeedText) {
    // What Send throws goes on to the caller.
    if (const auto Call = PlanetSkySpeedCall(Settings, Config, SpeedText)) Send(Http, Proxy, *Call);
}

void SetSpectrumSatSpeed(IHttp& Http, const TProxy& Proxy, const TSettings& Settings,
                         const TConfig& Config, std::string_view SpeedText) {
    if (const auto Call = SpectrumSatSpeedCall(Settings, Config, SpeedText))
        Send(Http, Proxy, *Call);
}

}  // namespace nuvaro
