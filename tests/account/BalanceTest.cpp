#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "account/Balance.h"
#include "account/SpeedTable.h"

namespace nuvaro {
namespace {

TEST(Md5HexTest, MatchesRfc1321AndIsUpperCase) {
    // RFC 1321's suite, a NUL inside, and the lengths around the padding's edges (55 bytes fit
    // the length into the last block, 56 need another, 64 fill a block exactly).
    const std::pair<std::string, std::string_view> Cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"1234567890123456789012345678901234567890"
         "1234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
        {std::string("a\0b", 3), "70350F6027BCE3713F6B76473084309B"},
        {std::string(55, 'a'), "EF1772B6DFF9A122358552954AD0DF65"},
        {std::string(56, 'a'), "3B0C8AC703F828B04C6C197006D17218"},
        {std::string(63, 'a'), "B06521F39153D618550606BE297466D5"},
        {std::string(64, 'a'), "014842D480B571495A4A0363793F7367"},
        {std::string(65, 'a'), "C743A45E0D2E6A95CB859ADAE0248435"},
        {std::string(119, 'a'), "8A7BD0732ED6A28CE75F6DABC90E1613"},
        {std::string(120, 'a'), "5F61C0CCAD4CAC44C75FF505E1F1E537"},
        {std::string(1000000, 'a'), "7707D6AE4E027C70EEA2A935C2296F21"},
    };
    for (const auto& [Text, Digest] : Cases) EXPECT_EQ(Md5Hex(Text), Digest) << Text.size();
}

TEST(BalanceRequestTest, OneDrawGoesIntoDigestAndUrl) {
    const auto Seven = BuildBalanceRequest("http://bal.test", "user", "pw", 7);
    EXPECT_EQ(Seven.Md, Md5Hex("userpw7"));
    EXPECT_EQ(Seven.Url, "http://bal.test/bal.php?login=user&md=" + Md5Hex("userpw7") + "&rand=7");
    const auto Zero = BuildBalanceRequest("http://bal.test", "user", "pw", 0);
    EXPECT_EQ(Zero.Url, "http://bal.test/bal.php?login=user&md=" + Md5Hex("userpw0") + "&rand=0");
    const auto NinetyNine = BuildBalanceRequest("http://bal.test", "", "", 99);
    EXPECT_EQ(NinetyNine.Url, "http://bal.test/bal.php?login=&md=" + Md5Hex("99") + "&rand=99");
}

TEST(BalanceRequestTest, LoginGoesByteForByteExceptWhatWouldBreakTheUrl) {
    const std::pair<std::string, std::string> Cases[] = {
        {"a&b", "a&b"},
        {"a?b=c%41+", "a?b=c%41+"},
        {"\xC8\xE2\xE0\xED", "\xC8\xE2\xE0\xED"},  // Windows-1251 letters stay raw
        {"a b", "a%20b"},
        {"a#b", "a%23b"},
        {"\t\r\n\x7F", "%09%0D%0A%7F"},
        {std::string("a\0b", 3), "a%00b"},
    };
    for (const auto& [Login, Expected] : Cases) {
        EXPECT_EQ(BalanceUrlLogin(Login), Expected);
        // The digest is over the login's own bytes, not over the encoded ones.
        EXPECT_EQ(BuildBalanceRequest("http://b", Login, "p", 1).Md, Md5Hex(Login + "p1"));
    }
}

TEST(BalanceRandomTest, DrawsZeroToNinetyNineInTheSameOrderEveryRun) {
    TBalanceRandom First, Second;
    std::set<int> Seen;
    for (int I = 0; I < 2000; ++I) {
        const int Draw = First.Next();
        EXPECT_EQ(Draw, Second.Next());
        ASSERT_GE(Draw, 0);
        ASSERT_LE(Draw, 99);
        Seen.insert(Draw);
    }
    EXPECT_EQ(Seen.size(), 100u);
}

TEST(ParseBalanceTest, WholeTrimmedTextMustBeOneInteger) {
    const std::pair<std::string, std::optional<int64_t>> Cases[] = {
        {"1500000000\r\n", 1500000000},
        {"-500000000", -500000000},
        {"+42", 42},
        {" \t\r\n 7 \t\r\n", 7},
        {"007", 7},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"\r\n", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"12\r\nmore text\r\n", std::nullopt},
        {"1 2", std::nullopt},
        {"12abc", std::nullopt},
        {"0x10", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const auto& [Body, Expected] : Cases) EXPECT_EQ(ParseBalance(Body), Expected) << Body;
}

TEST(FormatBalanceTest, FourDecimalsHalfAwayFromZero) {
    const std::pair<int64_t, std::string> Cases[] = {
        {1500000000, "3.0000"},
        {-500000000, "-1.0000"},
        {0, "0.0000"},
        {1, "0.0000"},      // 2e-9
        {25000, "0.0001"},  // exactly 0.00005: half goes up
        {24999, "0.0000"},
        {-25000, "-0.0001"},  // and down for a negative value
        {-24999, "0.0000"},   // no minus sign before a zero
        {75000, "0.0002"},    // 0.00015
        {123456789, "0.2469"},
        {5000000000000, "10000.0000"},
        {INT64_MAX, "18446744073.7096"},  // 18446744073.709551614
        {INT64_MIN, "-18446744073.7096"},
    };
    for (const auto& [Value, Expected] : Cases) EXPECT_EQ(FormatBalance(Value, '.'), Expected);
    EXPECT_EQ(FormatBalance(1500000000, ','), "3,0000");
    EXPECT_EQ(BalanceCaption(1500000000, '.').Text(), "Balance: 3.0000");
    EXPECT_EQ(BalanceCaption(0, ',').Text(), "Balance: 0,0000");
}

TEST(SpeedMarksTest, InboundThresholds) {
    const std::pair<int32_t, std::string_view> Cases[] = {
        {INT32_MIN, "gprs1"}, {-1, "gprs1"},          {0, "gprs1"},        {4000, "gprs1"},
        {4001, "N64K1"},      {8000, "N64K1"},        {8001, "N128K1"},    {16000, "N128K1"},
        {16001, "N256K1"},    {32000, "N256K1"},      {32001, "N512K1"},   {64000, "N512K1"},
        {64001, "N1MBit1"},   {128000, "N1MBit1"},    {128001, "N2Mbit1"}, {256000, "N2Mbit1"},
        {256001, "N4MBit1"},  {INT32_MAX, "N4MBit1"},
    };
    for (const auto& [Max, Item] : Cases) EXPECT_EQ(SpeedInItem(Max), Item) << Max;
}

TEST(SpeedMarksTest, OutboundThresholds) {
    const std::pair<int32_t, std::string_view> Cases[] = {
        {-5, "GPRSDialUP1"},    {0, "GPRSDialUP1"},   {1000, "GPRSDialUP1"}, {1001, "N64KBit1"},
        {4000, "N64KBit1"},     {4001, "N128Kbit1"},  {8000, "N128Kbit1"},   {8001, "N256Kbit1"},
        {16000, "N256Kbit1"},   {16001, "N512KBit1"}, {32000, "N512KBit1"},  {32001, "N1MBit2"},
        {INT32_MAX, "N1MBit2"},
    };
    for (const auto& [Max, Item] : Cases) EXPECT_EQ(SpeedOutItem(Max), Item) << Max;
}

}  // namespace
}  // namespace nuvaro
