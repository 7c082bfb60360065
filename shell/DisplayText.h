#pragma once

#include <QString>
#include <string_view>

#include "setup/CodePage.h"

namespace nuvaro {

// A message that may mix the shell's own UTF-8 texts with Windows-1251 bytes from a file: shown
// as UTF-8 when it is valid UTF-8, else as Windows-1251.
QString MessageText(std::string_view Bytes);

// The locale's decimal separator; one that is not a single ASCII character is shown as ".".
char DecimalSeparator();

}  // namespace nuvaro
