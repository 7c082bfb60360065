#pragma once

#include <string>

#include "config/Config.h"
#include "setup/OKRightDlg.h"

namespace nuvaro {

// Shows the dialog modally. On OK fills Config from it (see FillFirstSetupConfig), saves it to
// "./nuvaro.conf" and returns true; any other ending returns false with Config and the disk
// untouched. Errors of the save (EFCreateError, EWriteError) go to the caller.
bool RunFirstSetup(TOKRightDlg& Dialog, TConfig& Config, const std::string& EuAddress,
                   const TMessageFn& ShowMessage);

}  // namespace nuvaro
