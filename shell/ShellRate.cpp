// Today's budget and the link's rate in the tooltip: the rate follows the daemon's log on a thread
// of its own, and each of its passes shows the tooltip again.
#include "daemonlog/LogTail.h"
#include "history/DailyBudget.h"
#include "shell/DisplayText.h"
#include "shell/ShellForm.h"
#include "views/LimitTexts.h"

namespace nuvaro {

void TShellForm::FollowLinkRate() {
    connect(&LinkRate, &TLinkRateWatch::Changed, this, &TShellForm::ShowTodayInToolTip,
            Qt::UniqueConnection);
    LinkRate.Follow(DaemonLogPath(Config.Server.Log));
}

QString TShellForm::BudgetAndRateLines() const {
    QString Lines;
    if (const std::optional<uint64_t> Left =
            LeftToday(Seams.ProgramSettings.MonthlyLimit(), History().Days(), LocalToday()))
        Lines += '\n' + TLimitTexts::LeftToday(*Left);
    if (const QString Rate = LinkRate.ToolTipLine(DecimalSeparator()); !Rate.isEmpty())
        Lines += '\n' + Rate;
    return Lines;
}

}  // namespace nuvaro
