#include "history/HistoryText.h"

#include <array>
#include <cmath>

#include "history/HistoryFormat.h"

namespace nuvaro {

namespace {

// One decimal, rounded half away from zero, with the given separator; counted in tenths, since
// the C library's formatting would follow the locale the program runs in.
std::string OneDecimal(double Value, char DecimalSeparator) {
    const long long Tenths = std::llround(Value * 10.0);
    const long long Size = Tenths < 0 ? -Tenths : Tenths;
    return std::string(Tenths < 0 ? "-" : "") + std::to_string(Size / 10) + DecimalSeparator +
           std::to_string(Size % 10);
}

}  // namespace

std::string HistoryTable(const std::vector<THistoryDay>& Days) {
    std::string Text;
    for (const THistoryDay& Day : Days) {
        Text.append(IsoDate(Day.Date));
        for (const uint64_t Value :
             {Day.CompressedIn, Day.CompressedOut, Day.Uncompressed, Day.Lines})
            Text.append("\t").append(std::to_string(Value));
        Text.append("\n");
    }
    return Text;
}

TVolume FormatVolume(uint64_t Bytes, char DecimalSeparator) {
    // Binary units, as file managers on both platforms count a log's size.
    double Value = static_cast<double>(Bytes) / 1024.0;
    size_t Unit = 0;
    // 1023.95 KB would read "1024.0 KB": it is shown as the next unit.
    while (Unit + 1 < kVolumeUnits.size() && Value >= 1023.95) {
        Value /= 1024.0;
        ++Unit;
    }
    return {OneDecimal(Value, DecimalSeparator), Unit};
}

TText TodaySummary(const THistoryDay& Day, char DecimalSeparator) {
    // Each unit's line is a text of its own, so that a translation puts the unit where its
    // language wants it.
    static constexpr std::array<std::array<const char*, 2>, 3> Lines = {{
        {NUVARO_TEXT("Messages", "Today: %1 KB"),
         NUVARO_TEXT("Messages", "Today: %1 KB, economy %2 %")},
        {NUVARO_TEXT("Messages", "Today: %1 MB"),
         NUVARO_TEXT("Messages", "Today: %1 MB, economy %2 %")},
        {NUVARO_TEXT("Messages", "Today: %1 GB"),
         NUVARO_TEXT("Messages", "Today: %1 GB, economy %2 %")},
    }};
    const TVolume Volume = FormatVolume(Day.Uncompressed, DecimalSeparator);
    const auto Economy = EconomyPercent(CompressedOf(Day), Day.Uncompressed);
    if (!Economy) return {Lines[Volume.Unit][0], {Volume.Number}};
    return {Lines[Volume.Unit][1], {Volume.Number, OneDecimal(*Economy, DecimalSeparator)}};
}

}  // namespace nuvaro
