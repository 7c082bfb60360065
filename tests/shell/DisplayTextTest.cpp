#include <gtest/gtest.h>

#include <string>

#include "shell/DisplayText.h"

namespace nuvaro::test {
namespace {

TEST(DisplayTextTest, CodePageBytesBecomeUnicode) {
    EXPECT_EQ(FromCodePage("\xC4\xE5\xED\xE5\xE6\xED\xFB\xE9 12.50"), "Денежный 12.50");
    EXPECT_EQ(FromCodePage(""), "");
}

// The shell's own messages are UTF-8; an error may carry Windows-1251 bytes from a file.
TEST(DisplayTextTest, MessagesAreUtf8UnlessTheyCannotBe) {
    EXPECT_EQ(MessageText("Не могу запустить Nuvaro!!!"), "Не могу запустить Nuvaro!!!");
    EXPECT_EQ(MessageText("'\xEF\xF0\xE8' is not a valid integer value"),
              "'при' is not a valid integer value");
}

// What a terminal or a notification server would act on never reaches them: escape sequences
// that set the clipboard or the window title, or clear the screen, lose their controls, and
// what follows a NUL stays.
TEST(DisplayTextTest, ControlCharactersAreRemovedLineBreaksOnlyWhereTheyBelong) {
    const struct {
        const char* Name;
        std::u16string Text;
        std::u16string Message;  // ELineBreaks::Keep
        std::u16string Caption;  // ELineBreaks::Drop
    } Cases[] = {
        {"plain", u"12.50 руб", u"12.50 руб", u"12.50 руб"},
        {"clipboard",
         u"\x1b]52;c;aGk=\x07"
         u"1",
         u"]52;c;aGk=1", u"]52;c;aGk=1"},
        {"title and clear", u"\x1b]0;x\x1b\\\x1b[2J2", u"]0;x\\[2J2", u"]0;x\\[2J2"},
        {"NUL keeps the rest", std::u16string(u"a\0b", 3), u"ab", u"ab"},
        {"BEL BS FF DEL",
         u"a\x07"
         u"b\x08"
         u"c\x0c"
         u"d\x7f"
         u"e",
         u"abcde", u"abcde"},
        {"C1", u"a\u0085b\u009bc\u0080d", u"abcd", u"abcd"},
        {"line breaks", u"a\tb\r\nc", u"a\tb\nc", u"a b  c"},
        {"not controls", u"\u00a0\u200b€", u"\u00a0\u200b€", u"\u00a0\u200b€"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString Text = QString::fromStdU16String(Case.Text);
        EXPECT_EQ(WithoutControls(Text, ELineBreaks::Keep).toStdU16String(), Case.Message);
        EXPECT_EQ(WithoutControls(Text, ELineBreaks::Drop).toStdU16String(), Case.Caption);
    }
}

TEST(DisplayTextTest, ALongTextIsCutWithAnEllipsisNeverInsideASurrogatePair) {
    EXPECT_EQ(Shortened("12345", 5), "12345");
    EXPECT_EQ(Shortened("123456", 5), "1234…");
    const QString Smile = QString::fromStdU16String(u"\U0001F600");
    EXPECT_EQ(Shortened("abc" + Smile + "z", 6), "abc" + Smile + "z");
    EXPECT_EQ(Shortened("abc" + Smile + "zz", 5), "abc…");
    EXPECT_EQ(Shortened("ab" + Smile + "zz", 5), "ab" + Smile + "…");
}

// A provider's page decides what stands between its markers: a caption shows a balance's worth.
TEST(DisplayTextTest, APagesTextIsOneCleanShortLine) {
    EXPECT_EQ(PageCaptionText(" 12 \xF0\xF3\xE1\r\n"), " 12 руб  ");
    const std::string Huge = "\x1b[2J" + std::string(3 << 20, '7');
    const QString Caption = PageCaptionText(Huge);
    EXPECT_EQ(Caption, "[2J" + QString(36, u'7') + u'…');
    EXPECT_EQ(MessageText(std::string("boom\0\x1b[31mred", 13)), "boom[31mred");
}

}  // namespace
}  // namespace nuvaro::test
