#include <windows.h>

#include "user/Language.h"

namespace nuvaro {

// Windows names the user's display language; the locale's variables are not its way.
ELanguage SystemLanguage(const TEnvFn&) {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN ? ELanguage::Russian
                                                                     : ELanguage::English;
}

}  // namespace nuvaro
