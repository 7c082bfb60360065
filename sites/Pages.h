#pragma once

#include <string>
#include <string_view>

namespace nuvaro {

// Pages shaped like each provider's customer pages, every line ended by CR LF. Balances are
// inserted as given; nothing from a request is ever echoed into a page.

std::string PlanetSkyPage(std::string_view Balance);
// The statistics page of a Spacegate service ("AM22" or "W6").
std::string SpacegatePage(std::string_view Service, std::string_view Balance);
std::string SpectrumSatPage(std::string_view Balance);
// The Raduga information page with the balance cell behind the entity-encoded caption.
std::string RadugaEntityPage(std::string_view Balance);
// The Raduga information page in KOI8-R with the caption in Cyrillic letters.
std::string RadugaKoi8Page(std::string_view Balance);
// SatGate's members' pages, in English or (Russian) in KOI8-R.
std::string SatGateLoginPage(bool Russian, bool Failed);
std::string SatGateBalancePage(bool Russian, std::string_view Balance);

std::string UnauthorizedPage();

// UTF-8 text of ASCII and Russian letters to KOI8-R; any other character becomes '?'.
std::string Utf8ToKoi8r(std::string_view Text);

}  // namespace nuvaro
