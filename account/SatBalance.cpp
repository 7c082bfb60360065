/*
 * Fetches a satellite provider's web page and cuts the balance out of it as text. The provider
 * code picks a row of SatProviderRows; the row decides which request SatBalanceCall builds and
 * which cutter Extract runs on the page. The cutters are chains of FindText and SubText, which
 * report no error: a missing marker is just position 0, and the arithmetic goes on from there.
 * Rows cut by ExtractSatGate let exceptions through, the others turn them into empty text.
 */
#include "account/SatBalance.h"

#include "config/Text.h"

namespace nuvaro {

namespace {

// Windows-1251 codes of the KOI8-R letters 0xC0..0xFF ("юабцдефгхийклмнопярстужвьызшэщчъ", then
// the same letters in upper case).
constexpr unsigned char Koi8Letters[64] = {
    0xFE, 0xE0, 0xE1, 0xF6, 0xE4, 0xE5, 0xF4, 0xE3, 0xF5, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE,
    0xEF, 0xFF, 0xF0, 0xF1, 0xF2, 0xF3, 0xE6, 0xE2, 0xFC, 0xFB, 0xE7, 0xF8, 0xFD, 0xF9, 0xF7, 0xFA,
    0xDE, 0xC0, 0xC1, 0xD6, 0xC4, 0xC5, 0xD4, 0xC3, 0xD5, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE,
    0xCF, 0xDF, 0xD0, 0xD1, 0xD2, 0xD3, 0xC6, 0xC2, 0xDC, 0xDB, 0xC7, 0xD8, 0xDD, 0xD9, 0xD7, 0xDA,
};

constexpr std::string_view SatGateMarker = "Current ballance:";
// "Актуальный баланс:" in Windows-1251.
constexpr std::string_view SatGateRussianMarker =
    "\xC0\xEA\xF2\xF3\xE0\xEB\xFC\xED\xFB\xE9 \xE1\xE0\xEB\xE0\xED\xF1:";

// Signed, so that a position minus an offset can go below zero and reach SubText as a negative
// count.
int64_t Length(std::string_view Text) {
    return static_cast<int64_t>(Text.size());
}

std::string Extract(const TSatProviderRow& Row, const std::string& Page) {
    switch (Row.Extract) {
        case ESatExtract::PlanetSky:
            return ExtractPlanetSky(Page);
        case ESatExtract::Between:
            return ExtractBetween(Page, Row.Marker1, Row.Marker2);
        case ESatExtract::CellAfter:
            return ExtractCellAfter(Page, Row.Marker1);
        case ESatExtract::Koi8CellAfter:
            // The marker is in Windows-1251, so the page has to be converted before the search.
            return ExtractCellAfter(Koi8ToWin1251(Page), Row.Marker1);
        case ESatExtract::SatGate:
            return ExtractSatGate(Page);
    }
    return {};
}

}  // namespace

const std::string_view RadugaEntityMarker =
    "<td height=\"20\">&#1044;&#1077;&#1085;&#1077;&#1078;&#1085;&#1099;&#1081; "
    "&#1076;&#1077;&#1087;&#1086;&#1079;&#1080;&#1090; </td>";
// "<td height="20">Денежный депозит </td>" in Windows-1251.
const std::string_view RadugaCyrillicMarker =
    "<td height=\"20\">\xC4\xE5\xED\xE5\xE6\xED\xFB\xE9 \xE4\xE5\xEF\xEE\xE7\xE8\xF2 </td>";

int64_t FindText(std::string_view Marker, std::string_view Text) {
    if (Marker.empty() || Text.empty() || Marker.size() > Text.size()) return 0;
    const size_t At = Text.find(Marker);
    return At == std::string_view::npos ? 0 : static_cast<int64_t>(At) + 1;
}

std::string SubText(std::string_view Text, int64_t Start, int64_t Count) {
    if (Text.empty() || Count < 0) return {};
    if (Start < 1) Start = 1;
    if (Start > Length(Text)) return {};
    const auto From = static_cast<size_t>(Start - 1);
    return std::string(Text.substr(From, static_cast<size_t>(Count)));
}

std::string Koi8ToWin1251(std::string_view Text) {
    std::string Result(Text);
    for (char& C : Result) {
        // Where char is signed, bytes from 0x80 up are negative and would never pass the
        // comparison with 0xC0.
        const auto Byte = static_cast<unsigned char>(C);
        if (Byte >= 0xC0) C = static_cast<char>(Koi8Letters[Byte - 0xC0]);
    }
    return Result;
}

std::string ExtractPlanetSky(std::string_view Page) {
    std::string S(Page);
    // A missing "Money rest" gives 0, which SubText takes as 1, so the whole page stays.
    S = SubText(S, FindText("Money rest", S), Length(S));
    // The count is the position of "</TABLE>", so its first byte stays in the text; when the tag
    // is missing the count is 0 and nothing is left.
    S = SubText(S, 1, FindText("</TABLE>", S));
    constexpr std::string_view EmptyCells = "</TD><TD></TD><TD></TD><TD></TD><TD>";
    S = SubText(S, FindText(EmptyCells, S) + Length(EmptyCells), Length(S));
    return SubText(S, 1, FindText("</TD><TD>", S) - 1);
}

std::string ExtractBetween(std::string_view Page, std::string_view StartMarker,
                           std::string_view EndMarker) {
    std::string S(Page);
    // Position plus marker length is the first byte behind the marker. For "Deposit rest: 12 USD"
    // that is 1 + 13 = 14, leaving " 12 USD"; "USD" is then at 5, so 4 bytes are kept: " 12 ".
    // Without the end marker the count is -1 and the result empty.
    S = SubText(S, FindText(StartMarker, S) + Length(StartMarker), Length(S));
    return SubText(S, 1, FindText(EndMarker, S) - 1);
}

std::string ExtractCellAfter(std::string_view Page, std::string_view Marker) {
    std::string S(Page);
    S = SubText(S, FindText(Marker, S) + Length(Marker), Length(S));
    const int64_t End = FindText("</td>", S);
    const int64_t Open = FindText("<td >", S);
    // "<td >" is 5 bytes long: in "<td >7.5</td>" Open is 1 and End 9, so 3 bytes from position 6
    // are kept. A "</td>" ahead of the opened cell makes the count negative and the result empty.
    return SubText(S, Open + 5, End - Open - 5);
}

std::string ExtractSatGate(std::string_view Page) {
    std::string S(Page);
    std::string_view Marker = SatGateMarker;
    if (FindText(Marker, S) == 0) {
        // The page is converted only after the English marker was not found, so an English page
        // keeps its bytes.
        S = Koi8ToWin1251(S);
        Marker = SatGateRussianMarker;
        if (FindText(Marker, S) == 0) return "ERROR";
    }
    S = SubText(S, FindText(Marker, S) + Length(Marker), Length(S));
    S = SubText(S, FindText("<td>", S) + 6, Length(S));
    // Drops 4 bytes at the front and the last 10 before "</td>": with that tag at 25, bytes 5 to
    // 14 stay. A tag at position 15 or nearer gives an empty text.
    S = SubText(S, 5, FindText("</td>", S) - 15);
    return Trim(S);
}

const std::array<TSatProviderRow, 9> SatProviderRows = {{
    {"PS", "/", ESatRequest::GetWithCredentials, ESatExtract::PlanetSky, "", ""},
    {"SGAM22", "/stats/", ESatRequest::GetWithCredentials, ESatExtract::Between,
     "Deposit rest:", "USD"},
    {"SGW6", "/stats/", ESatRequest::GetWithCredentials, ESatExtract::Between,
     "Deposit rest:", "USD"},
    {"SPS", "/", ESatRequest::GetWithCredentials, ESatExtract::Between, "Deposit:", ","},
    {"RY200", "/rus/?mode=info", ESatRequest::GetWithCredentials, ESatExtract::CellAfter,
     RadugaEntityMarker, ""},
    {"RAM1", "/rus/?mode=info", ESatRequest::GetWithCredentials, ESatExtract::CellAfter,
     RadugaEntityMarker, ""},
    {"RI904", "/rus/?mode=info", ESatRequest::GetWithCredentials, ESatExtract::Koi8CellAfter,
     RadugaCyrillicMarker, ""},
    {"SATGEUR", "/index.php", ESatRequest::PostLoginForm, ESatExtract::SatGate, "", ""},
    {"SATGSIR", "/index.php", ESatRequest::PostLoginForm, ESatExtract::SatGate, "", ""},
}};

const TSatProviderRow* FindSatProviderRow(std::string_view Code) {
    for (const auto& Row : SatProviderRows)
        if (Row.Code == Code) return &Row;
    return nullptr;
}

std::optional<THttpCall> SatBalanceCall(const TSettings& Settings, const TConfig& Config) {
    const TSatProviderRow* Row = FindSatProviderRow(Config.SatProvider);
    if (Row == nullptr) return std::nullopt;
    std::string Url = Settings.SiteBase(Row->Code) + std::string(Row->Path);
    // The form carries login and password in its body; the other rows pass them as
    // "login:password" and leave the body empty.
    if (Row->Request == ESatRequest::PostLoginForm)
        return HttpRequestCall(
            std::move(Url), "",
            "login=" + Config.SatLogin + "&password=" + Config.SatPass + "&submit=Go!");
    return HttpRequestCall(std::move(Url), Config.SatLogin + ":" + Config.SatPass, "");
}

bool SatBalanceReportsFailures(const TSatProviderRow& Row) {
    return Row.Extract == ESatExtract::SatGate;
}

std::string SatBalanceFromPage(const TSatProviderRow& Row, const std::string& Page) {
    // Outside the try block, so that an exception from the cutter reaches the caller.
    if (SatBalanceReportsFailures(Row)) return Extract(Row, Page);
    // Every other provider's failure leaves the balance empty, silently.
    try {
        return Extract(Row, Page);
    } catch (...) {
        return {};
    }
}

std::string SatBalanceResult(IHttp& Http, const TProxy& Proxy, const TSettings& Settings,
                             const TConfig& Config) {
    const std::optional<THttpCall> Call = SatBalanceCall(Settings, Config);
    if (!Call) return {};
    // SatBalanceCall gave a request, so the code has a row and the pointer is not null.
    const TSatProviderRow& Row = *FindSatProviderRow(Config.SatProvider);
    std::string Page;
    try {
        Page = Send(Http, Proxy, *Call);
    } catch (...) {
        if (SatBalanceReportsFailures(Row)) throw;
        return {};
    }
    return SatBalanceFromPage(Row, Page);
}

TCaption SatBalanceCaption(std::string_view Result) {
    return {NUVARO_TEXT("Menu", "Sat Balance: %1"), std::string(Result)};
}

}  // namespace nuvaro
