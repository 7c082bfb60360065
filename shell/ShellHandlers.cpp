// The handlers that read and show account and traffic information, and the server and speed
// switches.
#include <QAction>
#include <QLocale>
#include <exception>

#include "info/SatBalance.h"
#include "shell/DisplayText.h"
#include "shell/ShellForm.h"

namespace nuvaro {

namespace {

constexpr int kBalanceWaitMs = 500;

// The locale's decimal separator; one that is not a single ASCII character is shown as ".".
char DecimalSeparator() {
    const QString Point = QLocale().decimalPoint();
    return Point.size() == 1 && Point[0].unicode() < 0x80 ? static_cast<char>(Point[0].unicode())
                                                          : '.';
}

QString Name(std::string_view Text) {
    return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
}

}  // namespace

void TShellForm::Balance0001Click() {
    if (Config.RemoteCount <= 0) return;
    const TRemoteParams& First = Config.GetRemote(0);
    const int64_t Value = QueryBalance(First.Login, First.Passwd);
    TPopupMenu::SetCaption(Item("Balance0001"),
                           QString::fromStdString(BalanceCaption(Value, DecimalSeparator())));
}

int64_t TShellForm::QueryBalance(const std::string& Login, const std::string& Passwd) {
    const TBalanceRequest Request =
        BuildBalanceRequest(Settings.BalanceUrl, Login, Passwd, BalanceRandom.Next());
    RefreshSpeedChecks();
    Seams.Sleeper.Sleep(kBalanceWaitMs);
    const std::optional<int64_t> Value = ParseBalance(Seams.Http.HttpGet(Proxy(), Request.Url));
    SetTrayIcon(Value ? ETrayPicture::RunningIcon : ETrayPicture::IdleIcon);
    return Value.value_or(0);
}

void TShellForm::RefreshSpeedChecks() {
    for (std::string_view Each : SpeedInItems) Item(Name(Each))->setChecked(false);
    for (std::string_view Each : SpeedOutItems) Item(Name(Each))->setChecked(false);
    const TRemoteParams& First = Config.GetRemote(0);
    Item(Name(SpeedInItem(First.SpeedInMax)))->setChecked(true);
    Item(Name(SpeedOutItem(First.SpeedOutMax)))->setChecked(true);
}

void TShellForm::OpenTrafficLog() {
    TrafficLog.Open("./client.log");
    ReadTrafficLog();
}

void TShellForm::ReadTrafficLog() {
    if (!TrafficLog.Read(LocalToday())) return;
    const TTrafficCaptions Captions = TrafficLog.Captions(DecimalSeparator());
    TPopupMenu::SetCaption(Item("CompressedOut1"), QString::fromStdString(Captions.CompressedOut));
    TPopupMenu::SetCaption(Item("CompressedIn1"), QString::fromStdString(Captions.CompressedIn));
    TPopupMenu::SetCaption(Item("Uncompressed1"), QString::fromStdString(Captions.Uncompressed));
    if (Captions.Economy)
        TPopupMenu::SetCaption(Item("Economy1"), QString::fromStdString(*Captions.Economy));
}

void TShellForm::Timer1Timer() {
    try {
        ReadTrafficLog();
    } catch (const std::exception&) {
        // A tick never reports: the next one carries on after the line that failed.
    }
}

void TShellForm::SatBalance0001Click() {
    // The SatGate rows let their failures through to the guard; the caption then stays.
    const std::string Result = SatBalanceResult(Seams.Http, Proxy(), Settings, Config);
    TPopupMenu::SetCaption(Item("SatBalance0001"), FromCodePage(SatBalanceCaption(Result)));
}

void TShellForm::ServerClick(const TKnownServer& Server) {
    if (Item(QString::fromStdString(Server.MenuItem))->isChecked()) return;
    for (int32_t R = 0; R < Config.RemoteCount; ++R) {
        TRemoteParams& Remote = Config.GetRemote(R);
        if (Remote.ServerHost != Server.Address && Settings.IsKnownServer(Remote.ServerHost))
            Remote.ServerHost = Server.Address;
    }
    SaveConfig();
    RestartDaemon();
    for (const TKnownServer& Each : Settings.KnownServers)
        Item(QString::fromStdString(Each.MenuItem))->setChecked(Each.MenuItem == Server.MenuItem);
}

void TShellForm::SpeedClick(const TSpeedRow& Row) {
    ApplySpeedRow(Config, Settings, Row);
    SaveConfig();
    RestartDaemon();
    // After the restart, so that the request goes through the new daemon's proxy.
    SetSatSpeedForRow(Seams.Http, Proxy(), Settings, Config, Row);
}

}  // namespace nuvaro
