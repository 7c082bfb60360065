#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "builtin/Caption.h"
#include "builtin/Settings.h"
#include "config/Config.h"
#include "http/Http.h"

namespace nuvaro {

// Positions are 1-based, as the providers' cutting rules count them.

// Position of the first occurrence of Marker in Text (bytes compared exactly); 0 when it does not
// occur, when either text is empty or when Marker is longer than Text.
int64_t FindText(std::string_view Marker, std::string_view Text);

// Count bytes from Start: empty for an empty text, a start behind the end or a negative count;
// a start below 1 counts as 1; a count past the end is cut to the end.
std::string SubText(std::string_view Text, int64_t Start, int64_t Count);

// KOI8-R letters (0xC0..0xFF) to the same Windows-1251 letters; every other byte unchanged.
std::string Koi8ToWin1251(std::string_view Text);

// The providers' page cutters; results untrimmed except ExtractSatGate's.
std::string ExtractPlanetSky(std::string_view Page);
std::string ExtractBetween(std::string_view Page, std::string_view StartMarker,
                           std::string_view EndMarker);
std::string ExtractCellAfter(std::string_view Page, std::string_view Marker);
// "ERROR" when the page holds neither "Current ballance:" nor, after KOI8-R conversion, the
// Russian marker.
std::string ExtractSatGate(std::string_view Page);

// The Raduga markers, as Windows-1251 bytes.
extern const std::string_view RadugaEntityMarker;    // 128 bytes
extern const std::string_view RadugaCyrillicMarker;  // 38 bytes

enum class ESatRequest { GetWithCredentials, PostLoginForm };
enum class ESatExtract { PlanetSky, Between, CellAfter, Koi8CellAfter, SatGate };

// One provider row: code, path and query on the provider's site (from the settings), request
// kind, cutter and its markers.
struct TSatProviderRow {
    std::string_view Code;
    std::string_view Path;
    ESatRequest Request;
    ESatExtract Extract;
    std::string_view Marker1;
    std::string_view Marker2;
};

extern const std::array<TSatProviderRow, 9> SatProviderRows;

// The row of a code (byte for byte, case-sensitive), or nullptr.
const TSatProviderRow* FindSatProviderRow(std::string_view Code);

// The request for the page of Config.SatProvider's row; nullopt for an unknown code.
std::optional<THttpCall> SatBalanceCall(const TSettings& Settings, const TConfig& Config);
// True for the rows (SatGate's) whose failures reach the user; the others give empty text.
bool SatBalanceReportsFailures(const TSatProviderRow& Row);
// The balance cut out of the row's page; see SatBalanceReportsFailures for a failing cutter.
std::string SatBalanceFromPage(const TSatProviderRow& Row, const std::string& Page);

// Requests the page of Config.SatProvider's row and cuts the balance out of it. An unknown code
// sends nothing and gives empty text. The seven rows other than SatGate turn any failure into
// empty text; the two SatGate rows let it propagate.
std::string SatBalanceResult(IHttp& Http, const TProxy& Proxy, const TSettings& Settings,
                             const TConfig& Config);

// "Sat Balance: " followed by the result.
TCaption SatBalanceCaption(std::string_view Result);

}  // namespace nuvaro
