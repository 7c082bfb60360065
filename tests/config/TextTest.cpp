/*
 * Fixes the exact results of small text helpers: cutting at a separator, trimming, reading a
 * signed 32-bit decimal and filling numbered places in a message. The integer rules run as one
 * parameterised test over a table of texts, where an empty optional stands for a refusal. The last
 * tests tie the helpers to the error classes, whose what() texts are compared letter by letter.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "config/Errors.h"
#include "config/Text.h"

namespace nuvaro {
namespace {

TEST(SplitAt, CutsAtFirstSeparatorWithoutTrimming) {
    auto Parts = SplitAt(" a = b = c ", '=');
    EXPECT_EQ(Parts.Before, " a ");
    EXPECT_EQ(Parts.After, " b = c ");
    // Without a separator the whole text lands in Before and After is empty, just as for "host:"
    // below, so an empty After does not tell whether the separator was there.
    Parts = SplitAt("no separator", ':');
    EXPECT_EQ(Parts.Before, "no separator");
    EXPECT_EQ(Parts.After, "");
    Parts = SplitAt("host:", ':');
    EXPECT_EQ(Parts.Before, "host");
    EXPECT_EQ(Parts.After, "");
}

TEST(Trim, RemovesEveryControlByteAndSpaceFromBothEnds) {
    EXPECT_EQ(Trim(std::string("\x01\t \r\nkey = v\x1f \x20", 14)), "key = v");
    EXPECT_EQ(Trim(" \t "), "");
    // Bytes above 32 stay, also non-ASCII ones.
    EXPECT_EQ(Trim("\xA0x\x7F"), "\xA0x\x7F");
}

struct IntCase {
    const char* Text;
    std::optional<int32_t> Value;
};

// GoogleTest finds this through the namespace of IntCase, so the two must stay in the same one.
void PrintTo(const IntCase& Case, std::ostream* Out) {
    *Out << '"' << Case.Text << '"';
}

class IntegerRule : public testing::TestWithParam<IntCase> {};

TEST_P(IntegerRule, ReadsSigned32BitDecimal) {
    const auto& Case = GetParam();
    EXPECT_EQ(TryStrToInt(Case.Text), Case.Value) << '"' << Case.Text << '"';
}

// The limits are tested on both sides: 2147483647 is read and 2147483648 refused. Leading spaces
// and zeros pass, while a trailing space, a leading tab or a second sign refuses the whole text.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerRule,
    testing::Values(IntCase{"2002", 2002}, IntCase{"  2002", 2002}, IntCase{"+7", 7},
                    IntCase{"-15", -15}, IntCase{"0007", 7}, IntCase{"2147483647", 2147483647},
                    IntCase{"-2147483648", INT32_MIN}, IntCase{"2147483648", std::nullopt},
                    IntCase{"-2147483649", std::nullopt},
                    IntCase{"99999999999999999999", std::nullopt}, IntCase{"", std::nullopt},
                    IntCase{" ", std::nullopt}, IntCase{"-", std::nullopt},
                    IntCase{"2002 ", std::nullopt}, IntCase{"\t2002", std::nullopt},
                    IntCase{"20 02", std::nullopt}, IntCase{"0x10", std::nullopt},
                    IntCase{"$10", std::nullopt}, IntCase{"+-1", std::nullopt}));

TEST(StrToInt, RaisesTheConversionMessageWithTheOffendingText) {
    try {
        StrToInt("2002 # main");
        FAIL();
    } catch (const EConvertError& Error) {
        EXPECT_STREQ(Error.what(), "'2002 # main' is not a valid integer value");
    }
}

// A message's source text with its arguments put in: what the C locale shows and what() says.
TEST(FillText, PutsEachArgumentInItsPlaceOnce) {
    struct TCase {
        const char* Source;
        std::vector<std::string> Args;
        std::string Expected;
    };
    const TCase Cases[] = {
        {"Cannot open file \"%1\". %2",
         {"a.conf", "No such file"},
         "Cannot open file \"a.conf\". No such file"},
        {"%2 before %1", {"one", "two"}, "two before one"},
        // An argument is put in as it is: a "%1" inside it is not filled again.
        {"%1 and %2", {"%2", "x"}, "%2 and x"},
        {"%1 of %3", {"a"}, "a of %3"},
        {"100 % and %", {}, "100 % and %"},
        {"%0 and %1%", {"a"}, "%0 and a%"},
    };
    // Numbering starts at 1 and a place without an argument stays as written, so "%1 of %3" with
    // the one argument a gives "a of %3".
    for (const TCase& Case : Cases) EXPECT_EQ(FillText(Case.Source, Case.Args), Case.Expected);
    const EFOpenError Error(kCannotOpenFile, {"x", "denied"});
    EXPECT_STREQ(Error.what(), "Cannot open file \"x\". denied");
    EXPECT_STREQ(Error.Text().Source, kCannotOpenFile);
}

}  // namespace
}  // namespace nuvaro
