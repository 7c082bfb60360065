// Windows-1251 both ways, as the configuration file and the provider pages hold it: the same
// table on Linux (Qt's codec) and on Windows (the system's code page).
#include <gtest/gtest.h>

#include <string>

#include "setup/AccountTextValidator.h"
#include "setup/CodePage.h"

namespace nuvaro::test {
namespace {

struct TCodePageCase {
    const char* Name;
    std::u16string Text;
    std::string Bytes;
};

class CodePageTest : public ::testing::TestWithParam<TCodePageCase> {};

TEST_P(CodePageTest, EncodesAndDecodesByteForByte) {
    const TCodePageCase& Case = GetParam();
    const QString Text = QString::fromStdU16String(Case.Text);
    std::string Bytes;
    EXPECT_TRUE(EncodeCodePage(Text, Bytes));
    EXPECT_EQ(Bytes, Case.Bytes);
    EXPECT_EQ(FromCodePage(Case.Bytes), Text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CodePageTest,
    ::testing::Values(TCodePageCase{"Empty", u"", ""},
                      TCodePageCase{"Ascii", u"me:pass", "me:pass"},
                      TCodePageCase{"Cyrillic", u"Привет Ёё", "\xCF\xF0\xE8\xE2\xE5\xF2 \xA8\xB8"},
                      TCodePageCase{"EuroAndQuotes", u"€«»№", "\x88\xAB\xBB\xB9"},
                      // The one byte that names no letter stands for the control of its code.
                      TCodePageCase{"UnassignedByte", u"\u0098", "\x98"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A character outside the code page is written as a substitute and reported, never as a
// look-alike that would change what the file says.
TEST(CodePage, ACharacterOutsideTheCodePageFails) {
    for (const char16_t* Text : {u"中", u"ä", u"\u0151"}) {
        std::string Bytes;
        EXPECT_FALSE(EncodeCodePage(QString::fromUtf16(Text), Bytes));
        EXPECT_EQ(Bytes.size(), 1u);
        EXPECT_NE(Bytes, "a");
        EXPECT_NE(Bytes, "o");
    }
}

TEST(CodePage, TheValidatorTakesOnlyWhatTheFileCanHold) {
    const TAccountTextValidator Validator;
    int Position = 0;
    for (const auto& [Text, Expected] :
         {std::pair{QString("логин"), QValidator::Acceptable},
          std::pair{QString("a\nb"), QValidator::Invalid},
          std::pair{QString::fromUtf16(u"中"), QValidator::Invalid}}) {
        QString Input = Text;
        EXPECT_EQ(Validator.validate(Input, Position), Expected) << Text.toStdString();
    }
}

}  // namespace
}  // namespace nuvaro::test
