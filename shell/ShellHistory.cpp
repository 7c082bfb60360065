// The traffic history in the shell: the tooltip's line of today, the history window and the
// monthly limit's notices, all following each pass of the history over the daemon's log.
#include "history/Billing.h"
#include "history/HistoryText.h"
#include "servers/ServerRules.h"
#include "shell/DisplayText.h"
#include "shell/ShellForm.h"
#include "views/HistoryWindow.h"
#include "views/LimitTexts.h"

namespace nuvaro {

namespace {

constexpr const char* kToolTip = "Nuvaro shell " NUVARO_VERSION_TEXT;

}  // namespace

void TShellForm::ShowTodayInToolTip() {
    const TText Today = TodaySummary(History().Day(LocalToday()), DecimalSeparator());
    QString Tip = QString(kToolTip) + '\n' + UserMessage(Today) + BudgetAndRateLines();
    if (const QString Server = ServerLines.ToolTipLine(CurrentServer(Config, Settings));
        !Server.isEmpty())
        Tip += '\n' + Server;
    Tray->setToolTip(Tip);
}

QCoro::Task<> TShellForm::TrafficHistory1Click() {
    if (!HistoryWindow) {
        HistoryWindow = std::make_unique<THistoryWindow>();
        HistoryWindow->SetLimit(Seams.ProgramSettings.MonthlyLimit());
        connect(HistoryWindow.get(), &THistoryWindow::LimitChanged, this,
                [this](const TMonthlyLimit& Limit) {
                    Seams.ProgramSettings.SetMonthlyLimit(Limit);
                    ShowTodayInToolTip();
                    TellMonthlyLimit(History().Days());
                });
    }
    HistoryWindow->SetDays(History().Days(), LocalToday());
    HistoryWindow->show();
    HistoryWindow->raise();
    HistoryWindow->activateWindow();
    co_return;
}

THistoryWindow* TShellForm::HistoryWindow1() const {
    return HistoryWindow && HistoryWindow->isVisible() ? HistoryWindow.get() : nullptr;
}

void TShellForm::HistoryChanged() {
    // The kept and the current generation's days, merged once for all that shows them.
    const std::vector<THistoryDay> Days = History().Days();
    ShowTodayInToolTip();
    if (HistoryWindow) HistoryWindow->SetDays(Days, LocalToday());
    TellMonthlyLimit(Days);
}

void TShellForm::TellMonthlyLimit(const std::vector<THistoryDay>& Days) {
    const TMonthlyLimit Limit = Seams.ProgramSettings.MonthlyLimit();
    const TPeriod Month = BillingMonthOf(LocalToday(), Limit.StartDay);
    const uint64_t Volume = CompressedVolume(Days, Month);
    const TLimitNoticeState Told = Seams.ProgramSettings.LimitNotices();
    const TLimitNoticeStep Step = NextLimitNotice(Limit, Volume, Month.First, Told);
    if (Step.State != Told) Seams.ProgramSettings.SetLimitNotices(Step.State);
    if (Step.Tell == ELimitNotice::None || ShuttingDown) return;
    Seams.LimitNotifier.Notify(TLimitTexts::NoticeTitle(Step.Tell),
                               TLimitTexts::NoticeBody(Step.Tell, Volume, Limit, Month), {}, {});
}

}  // namespace nuvaro
