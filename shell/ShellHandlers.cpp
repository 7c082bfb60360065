// The handlers that read and show account and traffic information, and the server and speed
// switches.
#include <QAction>
#include <exception>
#include <utility>

#include "account/SatBalance.h"
#include "eventloop/OneShot.h"
#include "servers/ServerRules.h"
#include "shell/DisplayText.h"
#include "shell/ShellForm.h"

namespace nuvaro {

namespace {

constexpr int kBalanceWaitMs = 500;
// A slice of the log takes about a millisecond, a few on a loaded machine.
constexpr size_t kLogSliceBytes = 256 * 1024;

QString Name(std::string_view Text) {
    return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
}

}  // namespace

QCoro::Task<> TShellForm::Balance0001Click() {
    if (Config.RemoteCount <= 0) co_return;
    const TRemoteParams& First = Config.GetRemote(0);
    const std::optional<int64_t> Answer = co_await AskBalance(First.Login, First.Passwd);
    const TCaption Caption = BalanceCaption(Answer.value_or(0), DecimalSeparator());
    TPopupMenu::SetSourceCaption(Item("Balance0001"), Caption.Source,
                                 QString::fromStdString(Caption.Figure));
    FollowBalance(Answer);
}

QCoro::Task<int64_t> TShellForm::QueryBalance(std::string Login, std::string Passwd) {
    co_return (co_await AskBalance(std::move(Login), std::move(Passwd))).value_or(0);
}

QCoro::Task<std::optional<int64_t>> TShellForm::AskBalance(std::string Login, std::string Passwd) {
    const TBalanceRequest Request =
        BuildBalanceRequest(Settings.BalanceUrl, Login, Passwd, BalanceRandom.Next());
    RefreshSpeedChecks();
    co_await Seams.Sleeper.Wait(kBalanceWaitMs);
    const std::optional<int64_t> Value =
        ParseBalance(co_await Seams.Http.Fetch(Proxy(), HttpGetCall(Request.Url)));
    SetTrayIcon(Value ? ETrayPicture::RunningIcon : ETrayPicture::IdleIcon);
    co_return Value;
}

void TShellForm::RefreshSpeedChecks() {
    for (const TSpeedRow& Row : SpeedRows) Item(Name(Row.Item))->setChecked(false);
    const TRemoteParams& First = Config.GetRemote(0);
    Item(Name(SpeedInItem(First.SpeedInMax)))->setChecked(true);
    Item(Name(SpeedOutItem(First.SpeedOutMax)))->setChecked(true);
}

QCoro::Task<> TShellForm::OpenTrafficLog() {
    TrafficLog.Open("./client.log");
    co_await ReadTrafficLog();
}

QCoro::Task<> TShellForm::ReadTrafficLog() {
    // In slices with the event loop turning between them: a log that grew by gigabytes (or was
    // replaced by a huge one) is read without freezing the tray, the menu or the channel. Such a
    // pass takes its time: a command asked for meanwhile goes first, and a tick after it goes on
    // with the pass, whose figures show once it has ended.
    const TDate Today = LocalToday();
    while (!TrafficLog.ReadStep(Today, kLogSliceBytes)) {
        if (Commands.HasWaiting()) {
            Timer1Timer();
            co_return;
        }
        co_await Seams.Sleeper.Wait(0);
    }
    if (!TrafficLog.LogOpen()) co_return;
    const TTrafficCaptions Captions = TrafficLog.Captions(DecimalSeparator());
    const auto Show = [this](const char* Name, const TCaption& Caption) {
        TPopupMenu::SetSourceCaption(Item(Name), Caption.Source,
                                     QString::fromStdString(Caption.Figure));
    };
    Show("CompressedOut1", Captions.CompressedOut);
    Show("CompressedIn1", Captions.CompressedIn);
    Show("Uncompressed1", Captions.Uncompressed);
    if (Captions.Economy) Show("Economy1", *Captions.Economy);
}

QCoro::Task<> TShellForm::SatBalance0001Click() {
    // The next refresh comes a whole interval after this query, also when it fails.
    BalanceWatch.SatBalanceAsked(Config.SatEnabled, Settings.SatBalanceRefreshMs);
    const std::optional<THttpCall> Call = SatBalanceCall(Settings, Config);
    std::string Result;
    if (Call) {
        const TSatProviderRow& Row = *FindSatProviderRow(Config.SatProvider);
        std::string Page;
        try {
            Page = co_await Seams.Http.Fetch(Proxy(), *Call);
        } catch (const TCancelled&) {
            throw;
        } catch (...) {
            // The SatGate rows let their failures through to the guard; the caption then stays.
            if (SatBalanceReportsFailures(Row)) throw;
        }
        Result = SatBalanceFromPage(Row, Page);
    }
    // The page's text is the provider's, not ours: it is cleaned and bounded before it shows.
    TPopupMenu::SetSourceCaption(Item("SatBalance0001"), SatBalanceCaption({}).Source,
                                 PageCaptionText(Result));
}

QCoro::Task<> TShellForm::ServerClick(const TKnownServer& Server) {
    if (Item(QString::fromStdString(Server.MenuItem))->isChecked()) co_return;
    SwitchServer(Config, Settings, Server);
    SaveConfig();
    co_await RestartDaemon();
    for (const TKnownServer& Each : Settings.KnownServers)
        Item(QString::fromStdString(Each.MenuItem))->setChecked(Each.MenuItem == Server.MenuItem);
    ShowTodayInToolTip();
}

QCoro::Task<> TShellForm::SpeedClick(const TSpeedRow& Row) {
    ApplySpeedRow(Config, Settings, Row);
    SaveConfig();
    co_await RestartDaemon();
    // After the restart, so that the request goes through the new daemon's proxy.
    if (const std::optional<THttpCall> Call = SatSpeedCallForRow(Settings, Config, Row))
        co_await Seams.Http.Fetch(Proxy(), *Call);
}

}  // namespace nuvaro
