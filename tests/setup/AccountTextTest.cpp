// What a login or password field takes and what nuvaro.conf keeps of it, each character's place in
// Windows-1251 told by the platform's converter: the same table on Linux and on Windows.
#include <gtest/gtest.h>

#include <string>

#include "setup/AccountText.h"
#include "setup/CodePage.h"

namespace nuvaro::test {
namespace {

using enum EAccountTextFault;

struct TAccountTextCase {
    const char* Name;
    std::u16string Text;
    EAccountTextFault Edit;  // as typed or pasted
    EAccountTextFault Save;  // as saved
};

class AccountTextTest : public ::testing::TestWithParam<TAccountTextCase> {};

TEST_P(AccountTextTest, FaultsAsTheFileKeepsIt) {
    const TAccountTextCase& Case = GetParam();
    std::string Bytes;
    const bool InCodePage = EncodeCodePage(QString::fromStdU16String(Case.Text), Bytes);
    EXPECT_EQ(EditFault(Case.Text, InCodePage), Case.Edit);
    EXPECT_EQ(SaveFault(Case.Text, InCodePage), Case.Save);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AccountTextTest,
    ::testing::Values(
        TAccountTextCase{"Empty", u"", None, None},
        TAccountTextCase{"Cyrillic", u"Иван №1 €«»", None, None},
        TAccountTextCase{"MarksTheReaderKeeps", u"p=ss;w#rd[1] = x", None, None},
        TAccountTextCase{"SpacesInside", u"p w", None, None},
        TAccountTextCase{"SpaceFirst", u" pw", None, BlankAtEnd},
        TAccountTextCase{"SpaceLast", u"pw ", None, BlankAtEnd},
        TAccountTextCase{"SpacesBothEnds", u" p w ", None, BlankAtEnd},
        TAccountTextCase{"OnlyASpace", u" ", None, BlankAtEnd},
        // Byte 0xA0 is above the codes the reader trims.
        TAccountTextCase{"NoBreakSpaceLast", u"pw\u00A0", None, None},
        TAccountTextCase{"LineFeed", u"a\nb", LineBreak, LineBreak},
        TAccountTextCase{"CarriageReturn", u"a\rb", LineBreak, LineBreak},
        TAccountTextCase{"LineBreakLast", u"ab\r\n", LineBreak, LineBreak},
        TAccountTextCase{"TabInside", u"a\tb", ControlCharacter, None},
        TAccountTextCase{"TabFirst", u"\tab", ControlCharacter, BlankAtEnd},
        TAccountTextCase{"Nul", std::u16string(u"a\0b", 3), ControlCharacter, ControlCharacter},
        TAccountTextCase{"Delete", u"a\u007Fb", ControlCharacter, None},
        TAccountTextCase{"C1Control", u"a\u0098b", ControlCharacter, None},
        TAccountTextCase{"Chinese", u"中", OutsideCodePage, OutsideCodePage},
        TAccountTextCase{"Umlaut", u"pässe", OutsideCodePage, OutsideCodePage},
        TAccountTextCase{"Emoji", u"pw\U0001F600", OutsideCodePage, OutsideCodePage},
        TAccountTextCase{"LineBreakBeforeCodePage", u"中\n", LineBreak, LineBreak},
        TAccountTextCase{"Longest", std::u16string(kAccountTextLength, u'a'), None, None},
        TAccountTextCase{"LongerThanAField", std::u16string(kAccountTextLength + 1, u'a'), TooLong,
                         None}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace nuvaro::test
