#include "daemonlog/TrafficLine.h"

#include <algorithm>
#include <ctime>
#include <string>

#include "config/Errors.h"

namespace nuvaro {

namespace {

bool IsLeap(int Year) {
    return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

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

using TWide = unsigned __int128;

TWide Magnitude(__int128 Value) {
    return Value < 0 ? -static_cast<TWide>(Value) : static_cast<TWide>(Value);
}

TWide PowerOfTen(int Exponent) {
    TWide Power = 1;
    while (Exponent-- > 0) Power *= 10;
    return Power;
}

// The decimal digits of Value; empty for 0.
std::string DecimalDigits(TWide Value) {
    std::string Digits;
    for (; Value != 0; Value /= 10)
        Digits.insert(Digits.begin(), static_cast<char>('0' + static_cast<int>(Value % 10)));
    return Digits;
}

}  // namespace

std::string WithoutCr(std::string_view Line) {
    std::string Clean;
    Clean.reserve(Line.size());
    for (char C : Line)
        if (C != '\r') Clean += C;
    return Clean;
}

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
    if (YearDigits <= 2) Date.Year += Today.Year / 100 * 100;
    if (Date.Year < 1 || Date.Month < 1 || Date.Month > 12 || Date.Day < 1 ||
        Date.Day > DaysInMonth(Date.Year, Date.Month))
        return std::nullopt;
    return Date;
}

std::optional<int> ParseLogTime(std::string_view Head) {
    const size_t Space = Head.find(' ');
    if (Space == std::string_view::npos) return std::nullopt;
    std::string_view Text = Head.substr(Space + 1);
    int Parts[3] = {};
    for (int I = 0; I < 3; ++I) {
        const bool Separated = I == 0 || (!Text.empty() && Text.front() == ':');
        if (I > 0 && Separated) Text.remove_prefix(1);
        const int Digits = Separated ? ScanNumber(Text, Parts[I]) : 0;
        if (Digits == 0 || Digits > 2) return std::nullopt;
    }
    if (!Text.empty() || Parts[0] > 23 || Parts[1] > 59 || Parts[2] > 59) return std::nullopt;
    return Parts[0] * 3600 + Parts[1] * 60 + Parts[2];
}

TAcctLine ParseAcctLine(std::string_view Line, const TDate& Today) {
    const auto IsToday = [&Today](std::string_view Head) {
        const std::string_view DateText = traffic::DateTextOf(Head);
        const auto Date = ParseLogDate(DateText, Today);
        if (!Date) traffic::ThrowBadDate(DateText);
        return *Date == Today;
    };
    if (Line.find('\r') == std::string_view::npos) return traffic::ParseCleanLine(Line, IsToday);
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
    if (UncompressedSum == 0) return std::nullopt;
    // The exact quotient (U - C) * 100 / U in integers: the C library would write a number with
    // the decimal separator of the locale the program runs in, and a separator of its own here.
    const __int128 Numerator = (static_cast<__int128>(UncompressedSum) - CompressedSum) * 100;
    const bool Negative = (Numerator < 0) != (UncompressedSum < 0);
    TWide Dividend = Magnitude(Numerator);
    TWide Divisor = Magnitude(UncompressedSum);
    // One rounding, half away from zero, at twelve significant digits or two decimals, whichever
    // ends first: Place is the power of ten of the last digit kept.
    const int Place = std::max(static_cast<int>(DecimalDigits(Dividend / Divisor).size()) - 12, -2);
    if (Place < 0)
        Dividend *= PowerOfTen(-Place);
    else
        Divisor *= PowerOfTen(Place);
    TWide Kept = Dividend / Divisor;
    if (Dividend % Divisor * 2 >= Divisor) ++Kept;
    // Kept * 10^Place with two decimals.
    const size_t Decimals = Place < 0 ? static_cast<size_t>(-Place) : 0;
    std::string Digits = DecimalDigits(Kept);
    if (Place > 0) Digits.append(static_cast<size_t>(Place), '0');
    if (Digits.size() <= Decimals) Digits.insert(0, Decimals + 1 - Digits.size(), '0');
    Digits.insert(Digits.size() - Decimals, 1, DecimalSeparator);
    Digits.append(2 - Decimals, '0');
    if (Negative && Kept != 0) Digits.insert(Digits.begin(), '-');
    return Digits + "%";
}

}  // namespace nuvaro
