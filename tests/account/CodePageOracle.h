#pragma once

#include <string>

namespace nuvaro::test {

// UTF-8 text in the Windows-1251 and KOI8-R code pages, converted by the system's own converter
// (the C library's iconv, Windows' code pages): an oracle independent of the code under test.
std::string Utf8ToWin1251(const std::string& Text);
std::string Utf8ToKoi8(const std::string& Text);

}  // namespace nuvaro::test
