/*
 * Runs the dialog to its end; only an accepted one fills the configuration, which is then saved to
 * disk.
 */
#include "setup/RunFirstSetup.h"

namespace nuvaro {

bool RunFirstSetup(TOKRightDlg& Dialog, TConfig& Config, const std::string& EuAddress,
                   const TMessageFn& ShowMessage) {
    if (Dialog.exec() != QDialog::Accepted) return false;
    FillFirstSetupConfig(Config, Dialog.Choices(), EuAddress);
    Config.SaveToFile("./nuvaro.conf", ShowMessage);
    return true;
}

}  // namespace nuvaro
