/*
 * Reads and writes balance thresholds as whole ten-thousandths, and decides from such counts
 * whether to give a notice of a low balance. NextLowBalanceNotice keeps no state: the caller
 * passes in what was told before and keeps the Told it gets back for the next query.
 */
#include "account/LowBalance.h"

namespace nuvaro {

namespace {

// Together with the four decimals this makes at most 18 digits, so the sums in
// ParseBalanceThreshold stay within int64_t.
constexpr size_t kMaxWholeDigits = 14;
constexpr size_t kDecimals = 4;

bool Digit(char C) {
    return C >= '0' && C <= '9';
}

}  // namespace

std::optional<int64_t> ParseBalanceThreshold(std::string_view Text) {
    const bool Negative = !Text.empty() && Text.front() == '-';
    if (Negative) Text.remove_prefix(1);
    const size_t Dot = Text.find('.');
    const std::string_view Whole = Text.substr(0, Dot);
    const std::string_view Fraction =
        Dot == std::string_view::npos ? std::string_view() : Text.substr(Dot + 1);
    if (Whole.empty() || Whole.size() > kMaxWholeDigits || Fraction.size() > kDecimals)
        return std::nullopt;
    // "12." has a dot without decimals: no number the menu shows.
    if (Dot != std::string_view::npos && Fraction.empty()) return std::nullopt;
    int64_t Value = 0;
    for (const char C : Whole) {
        if (!Digit(C)) return std::nullopt;
        Value = Value * 10 + (C - '0');
    }
    // Missing decimals count as zeros, so the value ends up scaled by 10000: "12.5" gives 12, then
    // 125, 1250, 12500, 125000.
    for (size_t I = 0; I < kDecimals; ++I) {
        const char C = I < Fraction.size() ? Fraction[I] : '0';
        if (!Digit(C)) return std::nullopt;
        Value = Value * 10 + (C - '0');
    }
    return Negative ? -Value : Value;
}

std::string BalanceThresholdText(int64_t Threshold, char Separator) {
    const bool Negative = Threshold < 0;
    const uint64_t Magnitude =
        Negative ? 0 - static_cast<uint64_t>(Threshold) : static_cast<uint64_t>(Threshold);
    std::string Text = (Negative ? "-" : "") + std::to_string(Magnitude / 10000);
    std::string Fraction = std::to_string(Magnitude % 10000);
    // Zeros lost on the left come back before those on the right go: 120500 leaves 500, then
    // "0500", then "05", giving 12.05.
    Fraction.insert(0, kDecimals - Fraction.size(), '0');
    while (!Fraction.empty() && Fraction.back() == '0') Fraction.pop_back();
    if (!Fraction.empty()) Text += Separator + Fraction;
    return Text;
}

TLowBalanceStep NextLowBalanceNotice(std::optional<int64_t> Threshold,
                                     std::optional<int64_t> Figure, std::optional<int64_t> Told) {
    if (!Figure) return {false, Told};
    // Forgetting Told here arms the notice again: with threshold 100000, the figures 90000, 80000,
    // 100000, 90000 give tell, silence, reset, tell.
    if (!Threshold || *Figure >= *Threshold) return {false, std::nullopt};
    if (Told == Threshold) return {false, Told};
    return {true, Threshold};
}

}  // namespace nuvaro
