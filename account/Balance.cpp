#include "account/Balance.h"

#include <limits>

#include "account/Md5.h"
#include "config/Text.h"

namespace nuvaro {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

}  // namespace

std::string Md5Hex(std::string_view Text) {
    std::string Hex;
    for (const unsigned char Byte : Md5Digest(Text)) {
        Hex += HexDigits[Byte >> 4];
        Hex += HexDigits[Byte & 0x0F];
    }
    return Hex;
}

int TBalanceRandom::Next() {
    return Range(Engine);
}

std::string BalanceUrlLogin(std::string_view Login) {
    std::string Text;
    for (char C : Login) {
        const auto Byte = static_cast<unsigned char>(C);
        // libcurl refuses controls, space and DEL in a URL; a NUL or '#' would end it early.
        if (Byte <= 0x20 || Byte == 0x7F || C == '#') {
            Text += '%';
            Text += HexDigits[Byte >> 4];
            Text += HexDigits[Byte & 0x0F];
        } else {
            Text += C;
        }
    }
    return Text;
}

TBalanceRequest BuildBalanceRequest(std::string_view Base, std::string_view Login,
                                    std::string_view Passwd, int Rand) {
    TBalanceRequest Request;
    Request.Rand = Rand;
    const std::string RandText = std::to_string(Rand);
    Request.Md = Md5Hex(std::string(Login) + std::string(Passwd) + RandText);
    Request.Url = std::string(Base) + "/bal.php?login=" + BalanceUrlLogin(Login) +
                  "&md=" + Request.Md + "&rand=" + RandText;
    return Request;
}

std::optional<int64_t> ParseBalance(std::string_view Body) {
    const std::string Text = Trim(Body);
    size_t I = 0;
    bool Negative = false;
    if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) Negative = Text[I++] == '-';
    if (I == Text.size()) return std::nullopt;
    // Accumulate as a negative number, whose range holds the larger magnitude.
    int64_t Value = 0;
    constexpr int64_t Min = std::numeric_limits<int64_t>::min();
    for (; I < Text.size(); ++I) {
        const char C = Text[I];
        if (C < '0' || C > '9') return std::nullopt;
        const int Digit = C - '0';
        if (Value < (Min + Digit) / 10) return std::nullopt;
        Value = Value * 10 - Digit;
    }
    if (Negative) return Value;
    if (Value == Min) return std::nullopt;
    return -Value;
}

int64_t BalanceFigure(int64_t Value) {
    // Value * 2 / 1e9 in units of 1e-4 is Value * 2 / 1e5; 128-bit arithmetic keeps it exact over
    // the whole 64-bit range, and the result (at most about 1.8e14) fits 64 bits again.
    const __int128 Doubled = static_cast<__int128>(Value) * 2;
    __int128 Units = Doubled / 100000;
    const __int128 Rest = Doubled % 100000;
    if (Rest >= 50000) ++Units;
    if (Rest <= -50000) --Units;
    return static_cast<int64_t>(Units);
}

std::string FormatBalance(int64_t Value, char DecimalSeparator) {
    const int64_t Units = BalanceFigure(Value);
    const bool Negative = Units < 0;
    // The magnitude of a negative figure, without negating INT64_MIN (which no figure reaches).
    const uint64_t Magnitude =
        Negative ? 0 - static_cast<uint64_t>(Units) : static_cast<uint64_t>(Units);
    std::string Digits;
    for (uint64_t Whole = Magnitude / 10000; Digits.empty() || Whole != 0; Whole /= 10)
        Digits.insert(Digits.begin(), static_cast<char>('0' + static_cast<int>(Whole % 10)));
    std::string Fraction = std::to_string(static_cast<int>(Magnitude % 10000));
    Fraction.insert(0, 4 - Fraction.size(), '0');
    return (Negative ? "-" : "") + Digits + DecimalSeparator + Fraction;
}

TCaption BalanceCaption(int64_t Value, char DecimalSeparator) {
    return {NUVARO_TEXT("Menu", "Balance: %1"), FormatBalance(Value, DecimalSeparator)};
}

}  // namespace nuvaro
