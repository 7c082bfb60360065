#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "builtin/Caption.h"

namespace nuvaro {

// MD5 (RFC 1321) of the bytes, as 32 upper-case hexadecimal digits.
std::string Md5Hex(std::string_view Text);

// The balance query's random numbers: 0..99, the same sequence in every run.
class TBalanceRandom {
public:
    int Next();

private:
    std::mt19937 Engine{20080314u};
    std::uniform_int_distribution<int> Range{0, 99};
};

// The login as it goes into the balance URL: byte for byte, except the bytes that libcurl refuses
// in a URL or that would end it (NUL, controls, space, DEL, '#'), which are percent-encoded.
std::string BalanceUrlLogin(std::string_view Login);

// Everything one balance query sends, for one random number.
struct TBalanceRequest {
    int Rand = 0;
    std::string Md;   // Md5Hex(login + passwd + decimal Rand)
    std::string Url;  // Base + "/bal.php?login=" + login + "&md=" + Md + "&rand=" + Rand
};
TBalanceRequest BuildBalanceRequest(std::string_view Base, std::string_view Login,
                                    std::string_view Passwd, int Rand);

// The answer trimmed of bytes 0..32 at both ends, read as an optional sign and decimal digits
// making up the whole text, within the signed 64-bit range; nullopt otherwise.
std::optional<int64_t> ParseBalance(std::string_view Body);

// The figure the menu shows for Value, in ten-thousandths: Value * 2 / 1e9 rounded to four
// decimals, half away from zero.
int64_t BalanceFigure(int64_t Value);

// BalanceFigure with exactly four decimals, no grouping.
std::string FormatBalance(int64_t Value, char DecimalSeparator);

// "Balance: " followed by FormatBalance.
TCaption BalanceCaption(int64_t Value, char DecimalSeparator);

}  // namespace nuvaro
