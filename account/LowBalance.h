#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nuvaro {

// A threshold of the balance in the menu's units, as the menu's figure is counted: in
// ten-thousandths (see BalanceFigure). Reads an optional "-", up to 14 digits and, after a dot,
// up to four more ("12", "12.5", "-0.25"); nullopt for anything else (an empty text, a comma,
// spaces, a fifth decimal).
std::optional<int64_t> ParseBalanceThreshold(std::string_view Text);

// The shortest text that ParseBalanceThreshold reads back as Threshold, with Separator in place
// of the dot: "12", "12.5", "-0.25".
std::string BalanceThresholdText(int64_t Threshold, char Separator);

// What one balance query changes about the notice of a low balance.
struct TLowBalanceStep {
    // The user is told now.
    bool Tell = false;
    // What is kept as told: the threshold a fall below it was told for, none while nothing is.
    std::optional<int64_t> Told;

    bool operator==(const TLowBalanceStep&) const = default;
};

// After a query whose figure is Figure (nullopt: the answer was no number), with Threshold (none:
// the user asked for no notice) and Told as kept since the notice before. A figure below the
// threshold is told once: not again while it stays below, also across restarts, and again only
// after a figure at or above it was seen. A threshold changed since the notice tells anew; an
// answer that is no number changes nothing.
TLowBalanceStep NextLowBalanceNotice(std::optional<int64_t> Threshold,
                                     std::optional<int64_t> Figure, std::optional<int64_t> Told);

}  // namespace nuvaro
