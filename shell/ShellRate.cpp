// Today's budget and the link's rate in the tooltip: the rate follows the daemon's log on a thread
// of its own, and a pass that finds another rate shows the tooltip again.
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
    // The days are merged only when there is a limit to set them against.
    if (const TMonthlyLimit Limit = Seams.ProgramSettings.MonthlyLimit(); Limit.Bytes != 0)
        Lines += '\n' + TLimitTexts::LeftToday(*LeftToday(Limit, History().Days(), LocalToday()));
    if (const QString Rate = LinkRate.ToolTipLine(DecimalSeparator()); !Rate.isEmpty())
        Lines += '\n' + Rate;
    return Lines;
}

}  // namespace nuvaro
