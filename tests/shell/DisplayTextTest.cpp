#include <gtest/gtest.h>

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

}  // namespace
}  // namespace nuvaro::test
