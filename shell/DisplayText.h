#pragma once

#include <QString>
#include <exception>
#include <string_view>

#include "config/Errors.h"
#include "i18n/DecimalSeparator.h"
#include "setup/CodePage.h"

namespace nuvaro {

// The translation contexts of the program's messages and of its failures' messages.
inline constexpr const char* kMessagesContext = "Messages";
inline constexpr const char* kErrorsContext = "Errors";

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

// A message of the program's own in the user's language (Context "Messages", or "Errors" for
// a failure's): the translation of Bytes when it has one, else Bytes as MessageText shows them.
QString UserMessage(std::string_view Bytes, const char* Context = kMessagesContext);
// The translation of Text's source with its arguments put in, each as MessageText shows it.
QString UserMessage(const TText& Text, const char* Context = kMessagesContext);
// What a failure tells the user, in the user's language when it is a text of the program's own.
QString FailureText(const std::exception& Failure);

// Windows-1251 bytes cut out of a web page, as one caption shows them: on one line, without
// control characters, and no longer than a balance needs.
QString PageCaptionText(std::string_view Bytes);

}  // namespace nuvaro
