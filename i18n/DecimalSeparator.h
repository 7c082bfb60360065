#pragma once

namespace nuvaro {

// The locale's decimal separator, as the menu's figures show it; one that is not a single ASCII
// character is shown as ".".
char DecimalSeparator();

}  // namespace nuvaro
