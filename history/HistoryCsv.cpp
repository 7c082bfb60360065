/*
 * Writes days as CSV text, a header and then one row per day in the order given. HistoryCsv has
 * the helpers append to one string, and their digits come from to_chars or plain arithmetic, so
 * that no locale setting reaches them.
 */
#include "history/HistoryCsv.h"

#include <array>
#include <charconv>

namespace nuvaro {

namespace {

void AppendNumber(std::string& Out, uint64_t Value) {
    // The largest 64-bit number has 20 digits, so the conversion cannot run out of room.
    std::array<char, 24> Text{};
    const auto End = std::to_chars(Text.data(), Text.data() + Text.size(), Value).ptr;
    Out.append(Text.data(), End);
}

void AppendTwoDigits(std::string& Out, int Value) {
    Out += static_cast<char>('0' + Value / 10 % 10);
    Out += static_cast<char>('0' + Value % 10);
}

void AppendDate(std::string& Out, const TDate& Date) {
    // The year goes out in two halves, 2024 as 20 and 24; a year above 9999 would lose its leading
    // digits.
    AppendTwoDigits(Out, Date.Year / 100);
    AppendTwoDigits(Out, Date.Year % 100);
    Out += '-';
    AppendTwoDigits(Out, Date.Month);
    Out += '-';
    AppendTwoDigits(Out, Date.Day);
}

// to_chars, unlike printf, ignores the C locale the program runs in.
void AppendEconomy(std::string& Out, const THistoryDay& Day) {
    const std::optional<double> Economy = EconomyPercent(CompressedOf(Day), Day.Uncompressed);
    if (!Economy) return;
    std::array<char, 48> Text{};
    const auto End =
        std::to_chars(Text.data(), Text.data() + Text.size(), *Economy, std::chars_format::fixed, 2)
            .ptr;
    // For example, 100,001 bytes compressed against 100,000 uncompressed is -0.001 per cent, which
    // two decimals write as "-0.00".
    const std::string_view Written(Text.data(), static_cast<size_t>(End - Text.data()));
    // A saving that rounds to nothing is no loss.
    Out += Written == "-0.00" ? std::string_view("0.00") : Written;
}

}  // namespace

std::string HistoryCsv(const std::vector<THistoryDay>& Days) {
    std::string Out = "date,compressed_in,compressed_out,uncompressed,lines,economy\n";
    for (const THistoryDay& Day : Days) {
        AppendDate(Out, Day.Date);
        for (const uint64_t Value :
             {Day.CompressedIn, Day.CompressedOut, Day.Uncompressed, Day.Lines}) {
            Out += ',';
            AppendNumber(Out, Value);
        }
        Out += ',';
        AppendEconomy(Out, Day);
        Out += '\n';
    }
    return Out;
}

}  // namespace nuvaro
