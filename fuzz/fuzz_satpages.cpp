// Arbitrary pages through the providers' page cutters and the KOI8-R conversion. Every result is
// a piece of the page (of the converted page for the Russian SatGate marker) or "ERROR".
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "account/SatBalance.h"

namespace {

bool IsPieceOf(const std::string& Piece, const std::string& Text) {
    return Text.find(Piece) != std::string::npos;
}

int64_t Number(const uint8_t* Data) {
    int64_t Value;
    std::memcpy(&Value, Data, sizeof Value);
    return Value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size < 16) return 0;
    const int64_t Start = Number(Data);
    const int64_t Count = Number(Data + 8);
    const std::string Page(reinterpret_cast<const char*>(Data + 16), Size - 16);

    const std::string Converted = nuvaro::Koi8ToWin1251(Page);
    if (Converted.size() != Page.size()) std::abort();

    const std::string Sub = nuvaro::SubText(Page, Start, Count);
    if (Sub.size() > Page.size() || !IsPieceOf(Sub, Page)) std::abort();

    // Markers taken from the page itself: the text up to the first NUL, then the next piece.
    const size_t Cut1 = Page.find('\0');
    const std::string Marker1 = Page.substr(0, Cut1);
    const std::string Rest = Cut1 == std::string::npos ? "" : Page.substr(Cut1 + 1);
    const std::string Marker2 = Rest.substr(0, Rest.find('\0'));
    const int64_t Found = nuvaro::FindText(Marker1, Rest);
    const size_t Expected = Marker1.empty() ? std::string::npos : Rest.find(Marker1);
    if (Found != (Expected == std::string::npos ? 0 : static_cast<int64_t>(Expected) + 1))
        std::abort();

    for (const std::string& Result :
         {nuvaro::ExtractPlanetSky(Page), nuvaro::ExtractBetween(Page, Marker1, Marker2),
          nuvaro::ExtractBetween(Page, "Deposit rest:", "USD"),
          nuvaro::ExtractBetween(Page, "Deposit:", ","),
          nuvaro::ExtractCellAfter(Page, nuvaro::RadugaEntityMarker),
          nuvaro::ExtractCellAfter(Page, Marker1)})
        if (!IsPieceOf(Result, Page)) std::abort();
    if (!IsPieceOf(nuvaro::ExtractCellAfter(Converted, nuvaro::RadugaCyrillicMarker), Converted))
        std::abort();
    const std::string SatGate = nuvaro::ExtractSatGate(Page);
    if (SatGate != "ERROR" && !IsPieceOf(SatGate, Page) && !IsPieceOf(SatGate, Converted))
        std::abort();
    return 0;
}
