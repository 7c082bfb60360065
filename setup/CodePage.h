#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace nuvaro {

// The configuration and the provider pages hold Windows-1251 bytes; the screen shows Unicode.
// The conversion is the platform's: Qt's codecs on Linux (CodePageQt.cpp), the system's code page
// 1251 on Windows (CodePageWindows.cpp), where Qt has no codec of that name.

// Windows-1251 bytes as Unicode.
QString FromCodePage(std::string_view Bytes);

// Text as Windows-1251 bytes; false when a character has no place in the code page (it is then
// written as a substitute).
bool EncodeCodePage(const QString& Text, std::string& Bytes);

// Text as Windows-1251 bytes, substitutes included.
std::string ToCodePage(const QString& Text);

}  // namespace nuvaro
