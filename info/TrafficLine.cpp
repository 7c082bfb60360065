#include "info/TrafficLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "config/Errors.h"

namespace nuvaro {

namespace {

bool IsLeap(int Year) {
    return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

// Month must already be within 1 to 12, because it indexes the table directly.
int DaysInMonth(int Year, int Month) {
    constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return Month == 2 && IsLeap(Year) ? 29 : Days[Month - 1];
}

// One to four decimal digits at the front of Text; advances it. Returns the digit count, 0 for
// none or too many.
int ScanNumber(std::string_view& Text, int& Value) {
    int Count = 0;
    Value = 0;
    while (!Text.empty() && Text.front() >= '0' && Text.front() <= '9') {
        // A fifth digit rejects the number instead of splitting it, which also keeps Value at 9999
        // or below.
        if (++Count > 4) return 0;
        Value = Value * 10 + (Text.front() - '0');
        Text.remove_prefix(1);
    }
    return Count;
}

bool ScanSeparator(std::string_view& Text) {
    if (Text.empty() || Text.front() != '/') return false;
    Text.remove_prefix(1);
    return true;
}

std::string WithoutCr(std::string_view Line) {
    std::string Clean;
    Clean.reserve(Line.size());
    for (char C : Line)
        if (C != '\r') Clean += C;
    return Clean;
}

// Adds one to the decimal digit string, carrying; "99" becomes "100".
void Increment(std::string& Digits) {
    // "199" turns its nines into zeros from the right and ends as "200". An empty string becomes
    // "1", which FormatEconomy relies on when it rounds up with no digits kept.
    for (size_t I = Digits.size(); I-- > 0;) {
        if (Digits[I] != '9') {
            ++Digits[I];
            return;
        }
        Digits[I] = '0';
    }
    Digits.insert(Digits.begin(), '1');
}

}  // namespace

namespace traffic {

void ThrowBadDate(std::string_view DateText) {
    throw EConvertError(NUVARO_TEXT("Errors", "'%1' is not a valid date"), {std::string(DateText)});
}

}  // namespace traffic

TDate LocalToday() {
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    localtime_r(&Now, &Local);
    return {Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday};
}

std::optional<TDate> ParseLogDate(std::string_view Text, const TDate& Today) {
    TDate Date;
    int YearDigits = 0;
    if (ScanNumber(Text, Date.Day) == 0 || !ScanSeparator(Text) ||
        ScanNumber(Text, Date.Month) == 0 || !ScanSeparator(Text) ||
        (YearDigits = ScanNumber(Text, Date.Year)) == 0 || !Text.empty())
        return std::nullopt;
    // The number of digits decides, not the value: with Today in 2025, "5/3/24" means 5 March
    // 2024, while "5/3/0024" stays in year 24.
    if (YearDigits <= 2) Date.Year += Today.Year / 100 * 100;
    // The month range is tested before DaysInMonth is called, and the short circuit keeps a bad
    // month away from its table.
    if (Date.Year < 1 || Date.Month < 1 || Date.Month > 12 || Date.Day < 1 ||
        Date.Day > DaysInMonth(Date.Year, Date.Month))
        return std::nullopt;
    return Date;
}

TAcctLine ParseAcctLine(std::string_view Line, const TDate& Today) {
    const auto IsToday = [&Today](std::string_view Head) {
        const std::string_view DateText = traffic::DateTextOf(Head);
        const auto Date = ParseLogDate(DateText, Today);
        // An unreadable date throws instead of counting as another day, so a damaged line is not
        // mistaken for an old one.
        if (!Date) traffic::ThrowBadDate(DateText);
        return *Date == Today;
    };
    if (Line.find('\r') == std::string_view::npos) return traffic::ParseCleanLine(Line, IsToday);
    // The cleaned copy lives only until this statement ends, so the parsed result must not keep
    // views into it.
    return traffic::ParseCleanLine(WithoutCr(Line), IsToday);
}

std::optional<TDatedAcctLine> ParseDatedAcctLine(std::string_view Line, const TDate& Today,
                                                 TLogDateCache* Cache) {
    std::optional<TDate> Date;
    // A head whose date does not read counts as another day: the line's fields are not read.
    const auto ReadDate = [&Date, &Today, Cache](std::string_view Head) {
        const std::string_view Text = traffic::DateTextOf(Head);
        if (Cache == nullptr) {
            Date = ParseLogDate(Text, Today);
        } else {
            if (Cache->Text != Text || !(Cache->Today == Today)) {
                Cache->Text.assign(Text);
                Cache->Today = Today;
                Cache->Date = ParseLogDate(Text, Today);
            }
            Date = Cache->Date;
        }
        return Date.has_value();
    };
    const TAcctLine Parsed = Line.find('\r') == std::string_view::npos
                                 ? traffic::ParseCleanLine(Line, ReadDate)
                                 : traffic::ParseCleanLine(WithoutCr(Line), ReadDate);
    if (Parsed.Kind != TAcctLine::EKind::Today) return std::nullopt;
    return TDatedAcctLine{*Date, Parsed.Fields, Parsed.FieldCount};
}

std::optional<std::string> FormatEconomy(int64_t CompressedSum, int64_t UncompressedSum,
                                         char DecimalSeparator) {
    // With nothing transferred there is no ratio, and the division below would be by zero.
    if (UncompressedSum == 0) return std::nullopt;
    const long double Economy = (1.0L - static_cast<long double>(CompressedSum) /
                                            static_cast<long double>(UncompressedSum)) *
                                100.0L;
    // Eighteen significant digits of the value, then one rounding, half away from zero, to
    // twelve significant digits or two decimals, whichever ends first.
    char Scientific[64];
    std::snprintf(Scientific, sizeof Scientific, "%.17Le", std::fabs(Economy));
    std::string Digits;
    for (const char* P = Scientific; *P != 'e'; ++P)
        if (*P != '.') Digits += *P;
    // The exponent plus one is the number of digits before the decimal point: 66.67 is printed
    // with e+01 and gives 2, 0.05 with e-02 gives -1.
    int IntegerDigits = std::atoi(std::strchr(Scientific, 'e') + 1) + 1;
    const int Keep = std::min(12, IntegerDigits + 2);
    std::string Kept;
    // A negative Keep means a value below 0.001, too small to round up to 0.01, so Kept stays
    // empty and zeros are printed.
    if (Keep >= 0) {
        Kept = Digits.substr(0, static_cast<size_t>(Keep));
        if (Digits[static_cast<size_t>(Keep)] >= '5') {
            const size_t Before = Kept.size();
            Increment(Kept);
            // A carry out of the top digit shifts the point: 99.996 keeps "9999", rounds to
            // "10000", and three integer digits make it 100.00.
            if (Kept.size() > Before) ++IntegerDigits;
        }
    }
    // Digit i of Kept has the place value 10^(IntegerDigits - 1 - i).
    std::string Fixed;
    bool NonZero = false;
    // Starting at place 0 or higher gives values below one their leading zero, and places that
    // Kept does not cover are filled with '0'.
    for (int Place = std::max(IntegerDigits, 1) - 1; Place >= -2; --Place) {
        if (Place == -1) Fixed += DecimalSeparator;
        const int Index = IntegerDigits - 1 - Place;
        const char Digit = Index >= 0 && Index < static_cast<int>(Kept.size())
                               ? Kept[static_cast<size_t>(Index)]
                               : '0';
        NonZero = NonZero || Digit != '0';
        Fixed += Digit;
    }
    // The sign appears when the compressed sum is the larger one, so 150 against 100 gives
    // "-50.00%", but a tiny loss that rounds to zero prints without a minus.
    if (Economy < 0 && NonZero) Fixed.insert(Fixed.begin(), '-');
    return Fixed + "%";
}

}  // namespace nuvaro
