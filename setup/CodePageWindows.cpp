/*
 * Converts between Windows-1251 bytes and Unicode with the Win32 conversion calls, each text in
 * two passes: the first measures the result, the second writes it into a buffer of that size.
 */
#include <windows.h>

#include <string>

#include "setup/CodePage.h"

namespace nuvaro {

namespace {

constexpr UINT kCodePage = 1251;

}  // namespace

QString FromCodePage(std::string_view Bytes) {
    // The system call treats a length of zero as an error, so empty input returns before it.
    if (Bytes.empty()) return {};
    const int Size = static_cast<int>(Bytes.size());
    const int Wide = MultiByteToWideChar(kCodePage, 0, Bytes.data(), Size, nullptr, 0);
    std::wstring Text(static_cast<size_t>(Wide), L'\0');
    MultiByteToWideChar(kCodePage, 0, Bytes.data(), Size, Text.data(), Wide);
    return QString::fromStdWString(Text);
}

bool EncodeCodePage(const QString& Text, std::string& Bytes) {
    Bytes.clear();
    if (Text.isEmpty()) return true;
    const std::wstring Wide = Text.toStdWString();
    const int Size = static_cast<int>(Wide.size());
    // No best fit: a character outside the code page is a failure, not a look-alike.
    BOOL Substituted = FALSE;
    const int Length = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, Wide.data(), Size,
                                           nullptr, 0, nullptr, nullptr);
    // Size was passed explicitly, so Length counts no terminating zero and Bytes holds just the
    // encoded text.
    Bytes.resize(static_cast<size_t>(Length));
    WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, Wide.data(), Size, Bytes.data(), Length,
                        nullptr, &Substituted);
    return !Substituted;
}

}  // namespace nuvaro
