/*
 * Converts UTF-8 to a Cyrillic code page in two steps, through UTF-16, because the Windows calls
 * convert only between a code page and wide characters.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/account/CodePageOracle.h"

namespace nuvaro::test {

namespace {

std::string FromUtf8(UINT CodePage, const std::string& Text) {
    // MultiByteToWideChar fails on a length of zero, so empty text must return before the checks
    // below.
    if (Text.empty()) return {};
    const int Size = static_cast<int>(Text.size());
    std::wstring Wide(Text.size(), L'\0');
    const int Chars = MultiByteToWideChar(CP_UTF8, 0, Text.data(), Size, Wide.data(), Size);
    EXPECT_GT(Chars, 0);
    std::string Out(static_cast<size_t>(Chars) * 2, '\0');
    const int Bytes = WideCharToMultiByte(CodePage, 0, Wide.data(), Chars, Out.data(),
                                          static_cast<int>(Out.size()), nullptr, nullptr);
    EXPECT_GT(Bytes, 0);
    // A failed call gives 0, which leaves an empty result.
    Out.resize(static_cast<size_t>(std::max(Bytes, 0)));
    return Out;
}

}  // namespace

std::string Utf8ToWin1251(const std::string& Text) {
    return FromUtf8(1251, Text);
}
std::string Utf8ToKoi8(const std::string& Text) {
    return FromUtf8(20866, Text);
}

}  // namespace nuvaro::test
