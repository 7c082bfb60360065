/*
 * Converts UTF-8 to a single-byte Cyrillic code page through iconv, and reports a failed open or
 * conversion as a failure of the running test rather than throwing.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include "tests/account/CodePageOracle.h"

namespace nuvaro::test {

namespace {

std::string Iconv(const char* To, const char* From, std::string Text) {
    iconv_t Converter = iconv_open(To, From);
    EXPECT_NE(Converter, reinterpret_cast<iconv_t>(-1));
    std::string Out(Text.size() * 4 + 4, '\0');
    char* In = Text.data();
    size_t InLeft = Text.size();
    char* OutPtr = Out.data();
    size_t OutLeft = Out.size();
    EXPECT_NE(iconv(Converter, &In, &InLeft, &OutPtr, &OutLeft), static_cast<size_t>(-1));
    iconv_close(Converter);
    // iconv counts OutLeft down as it writes, so the difference is the converted length and the
    // unused zero bytes are cut off.
    Out.resize(Out.size() - OutLeft);
    return Out;
}

}  // namespace

std::string Utf8ToWin1251(const std::string& Text) {
    return Iconv("CP1251", "UTF-8", Text);
}
std::string Utf8ToKoi8(const std::string& Text) {
    return Iconv("KOI8-R", "UTF-8", Text);
}

}  // namespace nuvaro::test
