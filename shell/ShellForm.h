#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "account/Balance.h"
#include "account/SpeedTable.h"
#include "builtin/Settings.h"
#include "config/Config.h"
#include "daemonlog/TrafficLog.h"
#include "eventloop/CommandQueue.h"
#include "eventloop/ServerProbe.h"
#include "http/Http.h"
#include "i18n/Translations.h"
#include "prefs/ProgramSettings.h"
#include "servers/ServerFailover.h"
#include "shell/HistoryKeeper.h"
#include "shell/Seams.h"
#include "shell/SystemProxySwitch.h"
#include "sysproxy/ChooseBackend.h"
#include "tray/PopupMenu.h"
#include "tray/TrayIcon.h"
#include "watch/BalanceWatch.h"
#include "watch/DaemonRevival.h"
#include "watch/LinkRateWatch.h"
#include "watch/PeriodicCommand.h"
#include "watch/ServerLines.h"

class QAction;

namespace nuvaro {

class TOKRightDlg;
class THistoryWindow;
class TSettingsWindow;
struct TSetupChoices;
struct TProgramChoices;

// What the shell does through the outside world; tests pass fakes.
struct TShellSeams {
    IMessages& Messages;
    ISleeper& Sleeper;
    IDaemonLauncher& Daemon;
    IAsyncHttp& Http;
    INotifier& Notifier;
    // The monthly limit's notices, apart from those of the daemon's end, which they never replace.
    INotifier& LimitNotifier;
    TProgramSettings& ProgramSettings;
    // The desktop's proxy setting "Use for all applications" changes, or why there is none.
    const TBackendChoice& SystemProxy;
    // The program's translations: the settings window's choice of language is applied there.
    TTranslations& Translations;
    // The time that the daemon's start again reads.
    const IClock& Clock;
    // The servers' round trips.
    IServerProbe& ServerProbe;
    // The notice of a low balance, apart from the others.
    INotifier& BalanceNotifier;
};

enum class ETrayPicture { IdleIcon, RunningIcon };

// The shell's hidden main object: tray icon, popup menu, statistics timer and the shell-wide
// state. The start-up sequence, every handler and every timer tick are commands of one queue: they
// run one at a time, in order, each to its end, while the event loop goes on during their waits,
// transfers and boxes. Each runs inside one guard that shows an escaping error in the error box;
// the shell goes on. ShutDown does not wait its turn: it cancels what is waiting and ends at once.
class TShellForm : public QObject {
    Q_OBJECT

public:
    TShellForm(TSettings Settings, TShellSeams Seams, QObject* Parent = nullptr);
    ~TShellForm() override;

    // Asks for the start-up sequence, once, before the event loop runs.
    void FormCreate();

    // Asks for the click handler of the named item as a click on it would; Done (may be empty)
    // is called once it has run to its end. Returns an error text for a name that is no item or
    // an item that cannot be clicked (Done is not called then), else empty.
    QString Click(const QString& Name, std::function<void()> Done = {});

    // The menu lines and the tray line of the control channel's status.
    QString StatusLines() const;

    QAction* Item(const QString& Name) const { return Menu.Item(Name); }
    const TPopupMenu& PopupMenu1() const { return Menu; }
    TTrayIcon& TrayIcon() const { return *Tray; }
    ETrayPicture TrayPicture() const { return Picture; }
    QTimer& Timer1() { return Timer; }
    // Falls due every NUVARO_SERVER_CHECK_MS while the daemon runs: the current server checked.
    QTimer& ServerCheckTimer() { return ServerCheck.Timer(); }
    // Fall due while the daemon runs: the balance, and the satellite balance, asked again.
    QTimer& BalanceRefreshTimer() { return BalanceWatch.BalanceTimer(); }
    QTimer& SatBalanceRefreshTimer() { return BalanceWatch.SatBalanceTimer(); }
    // The traffic history as last read.
    const THistory& History() const { return HistoryKeeper.History(); }
    // True once ShutDown has begun: no daemon starts and no handler runs any more.
    bool Closing() const { return ShuttingDown; }

    // The shell-wide state.
    TConfig Config;
    std::string ProxyHost;
    int32_t ProxyPort = 0;

    void SetTrayIcon(ETrayPicture Picture);

    // How a start that fails is told: in the start's box, or by the caller alone (the start
    // again tells it in its notice: no box for a start that the user did not ask for).
    enum class EFailedStart { Box, CallerTells };
    QCoro::Task<> StartDaemon(EFailedStart Told = EFailedStart::Box);
    void StopDaemon();
    QCoro::Task<> RestartDaemon();
    QCoro::Task<> RestartNuvaro1Click();

    QCoro::Task<> Balance0001Click();
    QCoro::Task<int64_t> QueryBalance(std::string Login, std::string Passwd);
    void RefreshSpeedChecks();

    QCoro::Task<> OpenTrafficLog();
    QCoro::Task<> ReadTrafficLog();
    // The timer's handler: a statistics tick takes its turn among the commands.
    void Timer1Timer();
    // The tooltip: the program's name and version, then today's traffic from the history, what is
    // left of the monthly limit for today, the link's rate and the current server.
    void ShowTodayInToolTip();
    // Opens the history window, or raises it when it is open.
    QCoro::Task<> TrafficHistory1Click();
    // The open history window, or nullptr.
    THistoryWindow* HistoryWindow1() const;

    QCoro::Task<> SatBalance0001Click();

    // "Use for all applications": the choice turned and kept, the desktop's proxy following it.
    QCoro::Task<> SystemProxy1Click();
    // Opens the settings window filled with the loaded configuration, or raises it when open.
    QCoro::Task<> Settings1Click();
    // The open settings window, or nullptr.
    TSettingsWindow* SettingsWindow1() const;

    // The server handlers (EuropeServer1Click ... USAserver1Click) share this body.
    QCoro::Task<> ServerClick(const TKnownServer& Server);
    // The speed handlers (gprs1Click ... N1MBit2Click) share this body.
    QCoro::Task<> SpeedClick(const TSpeedRow& Row);

    // "Test servers": the five measured at once, their lines and the tooltip shown.
    QCoro::Task<> TestServers1Click();
    // Measures the five when the last results are older than a minute, then switches to the
    // fastest as a click on its item does, unless the current one is within 50 ms of it.
    QCoro::Task<> FastestServer1Click();
    // Asks for a measure of the five in its turn; Done gets the report (see TServerLines::Report).
    // Returns an error text when no more commands may wait (Done is not called then).
    QString ReportServers(std::function<void(QString)> Done);
    // "Switch when the server fails": the choice turned and kept.
    QCoro::Task<> AutoServer1Click();

    bool RunFirstSetup();

    // Cancels every wait and transfer, drops the waiting commands, removes the icon, stops the
    // daemon and ends the program (Finished is emitted). Nothing is saved after it began.
    void ShutDown1Click();

signals:
    // The shell has shut down: the application should leave its event loop.
    void Finished();

private:
    using THandler = std::function<QCoro::Task<>()>;
    QCoro::Task<> Guarded(THandler Run);
    QCoro::Task<> RunStartup();
    QCoro::Task<> Tick();
    bool LoadConfiguration();
    void ChooseProxyAndMarkServers();
    void SaveConfig();
    void ShowMessage(const std::string& Text);
    void ShowMessageText(const QString& Text);
    void BindHandlers();
    TProxy Proxy() const { return {ProxyHost, ProxyPort}; }
    void DaemonEnded(const TDaemonExit& How);
    // The daemon's start again after its end by itself (ShellRevival.cpp): asked for when the
    // program's settings want it, the notice's line that says when returned (empty: not wanted).
    QString AskForStartAgain(bool Failed);
    QCoro::Task<> StartDaemonAgain(uint64_t Try);
    void TellDaemonEnd(const QString& Title, const QString& Body);
    // After each pass of the history over the log: the tooltip, the window, the limit's notices.
    void HistoryChanged();
    void TellMonthlyLimit(const std::vector<THistoryDay>& Days);
    // The link's rate (ShellRate.cpp): followed from the daemon's log once the configuration is
    // loaded; the tooltip's lines of today's budget and of the rate.
    void FollowLinkRate();
    QString BudgetAndRateLines() const;
    // The desktop's proxy points at the daemon while the choice is on and the daemon runs and
    // accepts connections; else the user's own setting is back.
    QCoro::Task<> FollowSystemProxy();
    void PrepareSystemProxyItem();
    // The settings window's OK: the configuration's change saved and the daemon restarted when
    // what it reads changed; the session's start set.
    QCoro::Task<> ApplySettings(TSetupChoices Choices, TProgramChoices Program);
    // The language that the program's settings and the system name, installed.
    void ApplyLanguage();
    // Every text the shell has put up itself, again in the language now installed.
    void Retranslate();
    // A choice that the settings file could not keep: the user is told in a box, in its turn.
    void TellSettingsNotWritten(const QString& File, const QString& Reason);
    QCoro::Task<> ShowSettingsNotWritten(QString File, QString Reason);
    void ShowSystemProxyReason();

    // The balance's query with its answer: none when the answer was no number.
    QCoro::Task<std::optional<int64_t>> AskBalance(std::string Login, std::string Passwd);
    // The balances kept fresh and a low balance told (ShellBalanceWatch.cpp): each refresh a
    // command of the queue, which asks nothing once the daemon has stopped; a refresh that fails
    // is told by nothing but what the query shows.
    QCoro::Task<> RefreshBalance();
    QCoro::Task<> RefreshSatBalance();
    int BalanceRefreshMs() const;
    // After each query of the balance, whichever asked for it.
    void FollowBalance(std::optional<int64_t> Answer);
    // The settings window's choices of the refresh and the threshold, shown and applied.
    void ShowBalanceWatchChoices(TProgramChoices& Program);
    void ApplyBalanceWatchChoices(const TProgramChoices& Program);

    QCoro::Task<> MeasureServers();
    // The current server's check (ShellServerCheck.cpp): asked for when its timer falls due, at
    // most one waiting, and run in its turn as a command.
    QCoro::Task<> CheckCurrentServer();
    void FollowServerCheck();
    // The switch when the server fails (ShellFailover.cpp): after each check of the current
    // server, within the check's command, the others measured and the fastest switched to when
    // the rules say so, and the user told.
    void PrepareAutoServerItem();
    QCoro::Task<> FailOverAfterCheck(const TKnownServer& Current, TServerResult Result);

    TSettings Settings;
    TShellSeams Seams;
    TPopupMenu Menu;
    std::unique_ptr<TTrayIcon> Tray;
    QTimer Timer;
    TPeriodicCommand ServerCheck{
        "ServerCheckTimer",
        [this](TPeriodicCommand::TRun Run) { Commands.Post([this, Run] { return Guarded(Run); }); },
        [this] { return CheckCurrentServer(); }};
    QIcon IdleIcon;
    QIcon RunningIcon;
    ETrayPicture Picture = ETrayPicture::IdleIcon;
    std::unique_ptr<TOKRightDlg> OKRightDlg;
    std::unique_ptr<THistoryWindow> HistoryWindow;
    std::unique_ptr<TSettingsWindow> SettingsWindow;
    TBalanceRandom BalanceRandom;
    TTrafficLog TrafficLog;
    THistoryKeeper HistoryKeeper;
    std::map<QString, THandler> Handlers;
    TCommandQueue Commands;
    TSystemProxySwitch SystemProxy;
    TDaemonRevival Revival;
    TServerLines ServerLines{Settings};
    TLinkRateWatch LinkRate{Settings.RateIntervalMs()};
    TServerFailover Failover;
    TBalanceWatch BalanceWatch;
    // Started by the shell and not ended since (by itself or by the shell).
    bool DaemonRunning = false;
    bool ConfigLoaded = false;
    // Start-up read nuvaro.conf.orig, which is read again at every start.
    bool ConfigFromOriginal = false;
    bool ShuttingDown = false;
};

}  // namespace nuvaro
