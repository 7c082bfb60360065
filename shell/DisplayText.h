#pragma once

#include <QString>
#include <string_view>

#include "setup/CodePage.h"

namespace nuvaro {

// Whether a text keeps its tabs and line breaks: a message does, a one-line caption does not.
enum class ELineBreaks { Keep, Drop };

// Text without control characters (C0, DEL, C1): a terminal that prints --status, or a
// notification server, would act on them. With Keep, tabs and line feeds stay; with Drop they,
// like carriage returns, become spaces. Every other control character is removed, so what comes
// after one (after a NUL too) is kept.
QString WithoutControls(const QString& Text, ELineBreaks Breaks);

// At most MaxChars UTF-16 units; a longer text is cut and ends with "…". A surrogate pair is
// never split.
QString Shortened(const QString& Text, qsizetype MaxChars);

// A message that may mix the shell's own UTF-8 texts with Windows-1251 bytes from a file: shown
// as UTF-8 when it is valid UTF-8, else as Windows-1251; without control characters but its tabs
// and line breaks, as it may quote a page or a log.
QString MessageText(std::string_view Bytes);

// Windows-1251 bytes cut out of a web page, as one caption shows them: on one line, without
// control characters, and no longer than a balance needs.
QString PageCaptionText(std::string_view Bytes);

// The locale's decimal separator; one that is not a single ASCII character is shown as ".".
char DecimalSeparator();

}  // namespace nuvaro
