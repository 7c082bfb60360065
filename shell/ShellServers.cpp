// The server check: the five servers measured, their lines, the switch to the fastest.
#include <memory>

#include "control/ControlServer.h"
#include "servers/ServerRules.h"
#include "shell/ShellForm.h"

namespace nuvaro {

namespace {

// Results younger than this serve "Switch to the fastest server" without a new measure.
constexpr int64_t kFreshResultsMs = 60000;

}  // namespace

QCoro::Task<> TShellForm::MeasureServers() {
    std::vector<std::string> Addresses;
    for (const TKnownServer& Server : Settings.KnownServers) Addresses.push_back(Server.Address);
    // The port of the first remote's server: without one nothing is contacted.
    const int Port = Config.RemoteCount > 0 ? Config.GetRemote(0).ServerPort : 0;
    const std::vector<TServerResult> Results =
        co_await Seams.ServerProbe.Measure(std::move(Addresses), Port, EMeasure::Median);
    const int64_t Now = Seams.ServerProbe.NowMs();
    for (size_t I = 0; I < Results.size() && I < Settings.KnownServers.size(); ++I)
        ServerLines.Set(Settings.KnownServers[I], Results[I], Now);
    ServerLines.Show(Menu);
    ShowTodayInToolTip();
}

QCoro::Task<> TShellForm::TestServers1Click() {
    co_await MeasureServers();
}

QCoro::Task<> TShellForm::FastestServer1Click() {
    if (!ServerLines.AllMeasuredAfter(Seams.ServerProbe.NowMs() - kFreshResultsMs))
        co_await MeasureServers();
    if (const TKnownServer* Fastest =
            ChooseFastest(Settings, ServerLines.Results(), CurrentServer(Config, Settings)))
        co_await ServerClick(*Fastest);
}

QString TShellForm::ReportServers(std::function<void(QString)> Done) {
    if (ShuttingDown) return QStringLiteral("the shell is shutting down");
    if (Commands.Full()) return QString::fromUtf8(kTooManyClicksText);
    auto Report = std::make_shared<QString>();
    Commands.Post(
        [this, Report]() -> QCoro::Task<> {
            return Guarded([this, Report]() -> QCoro::Task<> {
                co_await MeasureServers();
                *Report =
                    ServerLines.Report(ConfigLoaded ? CurrentServer(Config, Settings) : nullptr);
            });
        },
        [Report, Done] { Done(*Report); });
    return {};
}

}  // namespace nuvaro
