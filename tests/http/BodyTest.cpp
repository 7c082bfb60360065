#include <gtest/gtest.h>

#include "http/Http.h"

namespace nuvaro {
namespace {

TEST(ConvertBodyTest, EveryLineEndsInCrLf) {
    const std::pair<std::string, std::string> Cases[] = {
        {"", ""},
        {"1500000000", "1500000000\r\n"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\rb", "a\r\nb\r\n"},
        {"a\n\rb", "a\r\n\r\nb\r\n"},  // LF then CR: two line ends
        {"a\r\n\r\nb", "a\r\n\r\nb\r\n"},
        {"\n", "\r\n"},
        {"\r", "\r\n"},
        {"\r\r\n", "\r\n\r\n"},
        {std::string("ab\0cd\n", 6), "ab\r\n"},
        {std::string("\0abc", 4), ""},
        {"\xC4\xE5\xED\n", "\xC4\xE5\xED\r\n"},
    };
    for (const auto& [Body, Expected] : Cases) EXPECT_EQ(ConvertBody(Body), Expected) << Body;
}

}  // namespace
}  // namespace nuvaro
