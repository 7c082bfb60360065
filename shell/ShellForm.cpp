#include "shell/ShellForm.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <exception>
#include <utility>

#include "builtin/Caption.h"
#include "builtin/MenuTable.h"
#include "config/EntryExists.h"
#include "control/ControlServer.h"
#include "daemonlog/LogTail.h"
#include "eventloop/OneShot.h"
#include "history/HistoryText.h"
#include "i18n/Translations.h"
#include "prefs/SatAccountKeeping.h"
#include "servers/ServerRules.h"
#include "settingswindow/SettingsWindow.h"
#include "setup/OKRightDlg.h"
#include "setup/RunFirstSetup.h"
#include "shell/DaemonEndNotice.h"
#include "shell/DisplayText.h"
#include "sysproxy/ProxyRecord.h"
#include "tray/Icons.h"
#include "user/WorkFolder.h"
#include "views/HistoryWindow.h"

namespace nuvaro {

namespace {

constexpr const char* kTrayId = "nuvaro-shell";
constexpr const char* kTrayTitle = "Nuvaro shell";
constexpr const char* kConfigFile = "./nuvaro.conf";
constexpr const char* kOriginalConfigFile = "./nuvaro.conf.orig";
constexpr const char* kHistoryFile = "./nuvaro-history.txt";
constexpr const char* kNoConfigMessage =
    NUVARO_TEXT("Messages", "Отсутствует конфиг - не буду работать :)");
constexpr const char* kCannotStartMessage = NUVARO_TEXT("Messages", "Не могу запустить Nuvaro!!!");
constexpr int kRestartWaitMs = 1000;
constexpr int kStartupWaitMs = 500;
constexpr int kFirstAnswerTurns = 3;

}  // namespace

TShellForm::TShellForm(TSettings ShellSettings, TShellSeams ShellSeams, QObject* Parent)
    : QObject(Parent),
      Settings(std::move(ShellSettings)),
      Seams(ShellSeams),
      Tray(std::make_unique<TTrayIcon>(kTrayId, kTrayTitle)),
      IdleIcon(LoadTrayIcon(IdleIconName)),
      RunningIcon(LoadTrayIcon(RunningIconName)),
      HistoryKeeper(kHistoryFile, Settings.StatsIntervalMs),
      SystemProxy(Seams.SystemProxy.Backend.get(), QString::fromStdString(Seams.SystemProxy.Reason),
                  kProxyRecordFile),
      Revival(Seams.Sleeper, Seams.Clock,
              [this](uint64_t Try) {
                  Commands.Post([this, Try] {
                      return Guarded([this, Try] { return StartDaemonAgain(Try); });
                  });
              }),
      BalanceWatch(
          Seams.ProgramSettings, Seams.BalanceNotifier,
          [this](TBalanceWatch::TRun Run) { Commands.Post([this, Run] { return Guarded(Run); }); },
          [this] { return RefreshBalance(); }, [this] { return RefreshSatBalance(); }) {
    Tray->setIcon(IdleIcon);
    connect(&Seams.Translations, &TTranslations::Changed, this, &TShellForm::Retranslate);
    connect(&Seams.Translations, &TTranslations::Changed, this, [this] { ServerLines.Show(Menu); });
    ServerLines.Show(Menu);
    connect(&Seams.ProgramSettings, &TProgramSettings::WriteFailed, this,
            &TShellForm::TellSettingsNotWritten);
    ApplyLanguage();
    ShowTodayInToolTip();
    connect(&HistoryKeeper, &THistoryKeeper::Changed, this, &TShellForm::HistoryChanged);
    // The context menu opens on the right button; a left click has no handler.
    Tray->setContextMenu(Menu.Root());
    Seams.Daemon.SetExitHandler([this](TDaemonExit How) { DaemonEnded(How); });
    BindHandlers();
    PrepareSystemProxyItem();
    PrepareAutoServerItem();
    Timer.setObjectName("Timer1");
    Timer.setInterval(Settings.StatsIntervalMs);
    // At most one tick waits; one that falls due while a handler runs comes after it.
    connect(&Timer, &QTimer::timeout, this, &TShellForm::Timer1Timer);
    Timer.start();
}

TShellForm::~TShellForm() {
    Commands.Close();
    Seams.Sleeper.CancelAll();
    Seams.Http.CancelAll();
    Seams.ServerProbe.CancelAll();
    Seams.Daemon.SetExitHandler({});
    Tray->hide();
    SystemProxy.PutBackQuietly();
    Seams.Daemon.Stop();
    HistoryKeeper.Stop();
}

QCoro::Task<> TShellForm::Guarded(THandler Run) {
    QString Error;
    try {
        co_await Run();
    } catch (const TCancelled&) {
        // Shutting down: the handler just ends.
    } catch (const std::exception& Failure) {
        Error = FailureText(Failure);
    } catch (...) {
        Error = tr("Unknown error");
    }
    if (Error.isEmpty() || ShuttingDown) co_return;
    Seams.Messages.ShowError(Error);
}

void TShellForm::BindHandlers() {
    for (const TMenuEntry& Entry : MenuEntries) {
        const QString Name = QString::fromUtf8(Entry.Name.data(), Entry.Name.size());
        switch (Entry.Handler) {
            case EMenuHandler::None:
            case EMenuHandler::ServerLine:
            case EMenuHandler::ShutDown:  // does not wait its turn: see Click
                break;
            case EMenuHandler::Balance:
                Handlers[Name] = [this] { return Balance0001Click(); };
                break;
            case EMenuHandler::SatBalance:
                Handlers[Name] = [this] { return SatBalance0001Click(); };
                break;
            case EMenuHandler::Restart:
                Handlers[Name] = [this] { return RestartNuvaro1Click(); };
                break;
            case EMenuHandler::Server:
                for (const TKnownServer& Server : Settings.KnownServers)
                    if (Server.MenuItem == Entry.Name)
                        Handlers[Name] = [this, &Server] { return ServerClick(Server); };
                break;
            case EMenuHandler::Speed:
                if (const TSpeedRow* Row = FindSpeedRow(Entry.Name))
                    Handlers[Name] = [this, Row] { return SpeedClick(*Row); };
                break;
            case EMenuHandler::TrafficHistory:
                Handlers[Name] = [this] { return TrafficHistory1Click(); };
                break;
            case EMenuHandler::SystemProxy:
                Handlers[Name] = [this] { return SystemProxy1Click(); };
                break;
            case EMenuHandler::Settings:
                Handlers[Name] = [this] { return Settings1Click(); };
                break;
            case EMenuHandler::TestServers:
                Handlers[Name] = [this] { return TestServers1Click(); };
                break;
            case EMenuHandler::FastestServer:
                Handlers[Name] = [this] { return FastestServer1Click(); };
                break;
            case EMenuHandler::AutoServer:
                Handlers[Name] = [this] { return AutoServer1Click(); };
                break;
        }
    }

    for (QAction* Action : Menu.Items()) {
        if (!Action->isSeparator() && Action->menu() == nullptr)
            connect(Action, &QAction::triggered, this, [this, Action](bool Checked) {
                // Qt toggles a checkable item on a click; here only code sets the marks.
                if (Action->isCheckable()) Action->setChecked(!Checked);
                Click(Action->objectName());
            });
    }
}

QString TShellForm::Click(const QString& Name, std::function<void()> Done) {
    QAction* Action = Item(Name);
    if (Action == nullptr) return QStringLiteral("no menu item is named ") + Name;
    if (ShuttingDown) return QStringLiteral("the shell is shutting down");
    if (!Action->isVisible()) return Name + QStringLiteral(" is hidden");
    if (!Action->isEnabled()) return Name + QStringLiteral(" is disabled");
    // ShutDown does not wait its turn.
    const TMenuEntry* Entry = FindMenuEntry(Name.toStdString());
    if (Entry != nullptr && Entry->Handler == EMenuHandler::ShutDown) {
        ShutDown1Click();
        if (Done) Done();
        return {};
    }
    if (Commands.Full()) return QString::fromUtf8(kTooManyClicksText);
    // Separators, submenus and the statistics items have no handler: a click does nothing, in
    // its turn.
    const auto Handler = Handlers.find(Name);
    THandler Run = Handler != Handlers.end() ? Handler->second : THandler();
    // The history's window shows what was kept, and the proxy and failover choices are kept,
    // with or without a configuration.
    const bool NeedsConfig = Entry == nullptr || (Entry->Handler != EMenuHandler::TrafficHistory &&
                                                  Entry->Handler != EMenuHandler::SystemProxy &&
                                                  Entry->Handler != EMenuHandler::AutoServer);
    Commands.Post(
        [this, Run, NeedsConfig]() -> QCoro::Task<> {
            // Every other handler works on the configuration: before one is loaded (none was
            // found, the dialog was cancelled, the file did not read) a click does nothing, in its
            // turn.
            if (Run && (ConfigLoaded || !NeedsConfig)) return Guarded(Run);
            return Guarded([]() -> QCoro::Task<> { co_return; });
        },
        std::move(Done));
    return {};
}

QString TShellForm::StatusLines() const {
    QString Lines = Menu.StatusLines() + QStringLiteral("tray\t") +
                    (Picture == ETrayPicture::RunningIcon ? QStringLiteral("RunningIcon")
                                                          : QStringLiteral("IdleIcon")) +
                    '\n';
    // Each open window by its title before translation: what scripts read is the same in every
    // language.
    const std::pair<bool, const char*> Windows[] = {
        {OKRightDlg && OKRightDlg->isVisible(), TOKRightDlg::Title},
        {HistoryWindow1() != nullptr, THistoryWindow::Title},
        {SettingsWindow1() != nullptr, TSettingsWindow::Title},
    };
    for (const auto& [Open, Title] : Windows)
        if (Open) Lines += QStringLiteral("dialog\t") + QString::fromUtf8(Title) + '\n';
    return Lines;
}

void TShellForm::SetTrayIcon(ETrayPicture NewPicture) {
    Picture = NewPicture;
    Tray->setIcon(NewPicture == ETrayPicture::RunningIcon ? RunningIcon : IdleIcon);
}

void TShellForm::ShowMessage(const std::string& Text) {
    ShowMessageText(UserMessage(Text));
}

void TShellForm::ShowMessageText(const QString& Text) {
    Seams.Messages.ShowMessage(Text);
    // Shut down while the box was open: what asked for it goes no further.
    if (ShuttingDown) throw TCancelled{};
}

void TShellForm::FormCreate() {
    Commands.Post([this] { return Guarded([this] { return RunStartup(); }); });
}

void TShellForm::Timer1Timer() {
    Commands.PostTick([this] { return Guarded([this] { return Tick(); }); });
}

QCoro::Task<> TShellForm::Tick() {
    try {
        co_await ReadTrafficLog();
    } catch (const std::exception&) {
        // A tick never reports: the next one carries on after the line that failed.
    }
}

QCoro::Task<> TShellForm::RunStartup() {
    // A setting left behind by a run that did not end goes back before anything else; a record
    // that was not followed is told.
    if (const std::optional<TText> Problem = SystemProxy.PutBackLeftover())
        ShowMessageText(UserMessage(*Problem));
    // A history file that did not read was set aside: the user hears of it once.
    if (const std::optional<TText> Problem = HistoryKeeper.TakeLoadProblem())
        ShowMessageText(UserMessage(*Problem));
    if (const QString Problem = Seams.ProgramSettings.TakeLoadProblem(); !Problem.isEmpty())
        ShowMessageText(Problem);
    // Steps 1 and 2: the pictures were taken on construction; the icon shows IdleIcon.
    SetTrayIcon(ETrayPicture::IdleIcon);
    Tray->show();
    // The icon docks and the control channel answers before the rest: what the first answer
    // needs is made by now. A connection is taken in one turn, its line read in the next and
    // answered in a third. No command comes between, as none comes during start-up's waits.
    for (int Turn = 0; Turn < kFirstAnswerTurns; ++Turn) co_await Seams.Sleeper.NextTurn();
    // The daemon's balance query is the first transfer.
    Seams.Http.Prepare();
    // Step 3: how the daemon starts is the launcher's business.
    // Step 4.
    for (const TKnownServer& Server : Settings.KnownServers)
        Item(QString::fromStdString(Server.MenuItem))->setChecked(false);
    // Steps 5 and 6. The dialog window is made when first-run setup needs it: laying it out is
    // the program's first text measurement, which loads the fonts (tens of milliseconds with the
    // event loop stopped) that a shell with a configuration never needs.
    Config = TConfig();
    // Step 7. Without a configuration nothing is saved and no daemon runs: saving the empty
    // model would make every later start read it instead of offering the dialog again.
    if (!LoadConfiguration()) {
        ShowMessage(kNoConfigMessage);
        co_return;
    }
    if (ShuttingDown) co_return;
    ConfigLoaded = true;
    // The writer never writes [balance]: the satellite account lives on in the program's settings.
    UseKeptSatAccount(Config, Seams.ProgramSettings);
    // The history reads the whole log, also what was written before the shell started.
    HistoryKeeper.Follow(DaemonLogPath(Config.Server.Log));
    FollowLinkRate();
    ChooseProxyAndMarkServers();                  // step 8
    SaveConfig();                                 // step 9
    co_await StartDaemon();                       // step 10
    co_await Seams.Sleeper.Wait(kStartupWaitMs);  // step 11
    co_await OpenTrafficLog();                    // step 12
    if (Config.SatEnabled) {                      // step 13
        Item("SatBalance0001")->setVisible(true);
        co_await SatBalance0001Click();
    }
}

bool TShellForm::LoadConfiguration() {
    ConfigFromOriginal = EntryExists(kOriginalConfigFile);
    if (ConfigFromOriginal) return Config.LoadFromFile(kOriginalConfigFile);
    if (EntryExists(kConfigFile)) return Config.LoadFromFile(kConfigFile);
    return RunFirstSetup();
}

bool TShellForm::RunFirstSetup() {
    std::string EuAddress;
    for (const TKnownServer& Server : Settings.KnownServers)
        if (Server.Name == "EU") EuAddress = Server.Address;
    if (!OKRightDlg) OKRightDlg = std::make_unique<TOKRightDlg>();
    return nuvaro::RunFirstSetup(*OKRightDlg, Config, EuAddress,
                                 [this](const std::string& Text) { ShowMessage(Text); });
}

void TShellForm::ChooseProxyAndMarkServers() {
    if (const std::optional<TProxy> Chosen = ChooseProxy(Config, Settings)) {
        ProxyHost = Chosen->Host;
        ProxyPort = Chosen->Port;
    }
    for (const TKnownServer* Server : ServersInUse(Config, Settings))
        Item(QString::fromStdString(Server->MenuItem))->setChecked(true);
}

void TShellForm::SaveConfig() {
    Config.SaveToFile(kConfigFile, [this](const std::string& Text) { ShowMessage(Text); });
}

QCoro::Task<> TShellForm::StartDaemon(EFailedStart Told) {
    if (ShuttingDown) co_return;
    if (!Seams.Daemon.Start()) {
        DaemonRunning = false;
        SystemProxy.PutBack();
        if (Told == EFailedStart::Box) ShowMessage(kCannotStartMessage);
        co_return;
    }
    DaemonRunning = true;
    Revival.Started();
    FollowServerCheck();
    co_await Balance0001Click();
    co_await FollowSystemProxy();
}

// The desktop's proxy stays: a start follows (restart, switch), or ShutDown has put it back.
void TShellForm::StopDaemon() {
    DaemonRunning = false;
    Seams.Daemon.Stop();
    FollowServerCheck();
    BalanceWatch.DaemonStopped();
    SetTrayIcon(ETrayPicture::IdleIcon);
}

void TShellForm::DaemonEnded(const TDaemonExit& How) {
    // Only a daemon's own end comes here: the shell's stops (restart, switch, ShutDown) do not.
    DaemonRunning = false;
    FollowServerCheck();
    BalanceWatch.DaemonStopped();
    // No program is left pointing at a dead port while the user reads of it.
    SystemProxy.PutBackQuietly();
    SetTrayIcon(ETrayPicture::IdleIcon);
    if (ShuttingDown) return;
    TDaemonEndNotice Notice = DaemonEndNotice(How, LastLogLine(DaemonLogPath(Config.Server.Log)));
    if (const QString When = AskForStartAgain(false); !When.isEmpty()) Notice.Body += '\n' + When;
    TellDaemonEnd(Notice.Title, Notice.Body);
}

QCoro::Task<> TShellForm::RestartDaemon() {
    // The shell's own start takes the place of the one that waited.
    Revival.Cancel();
    StopDaemon();
    co_await Seams.Sleeper.Wait(kRestartWaitMs);
    co_await StartDaemon();
}

QCoro::Task<> TShellForm::RestartNuvaro1Click() {
    co_await RestartDaemon();
}

void TShellForm::ShutDown1Click() {
    if (ShuttingDown) return;
    ShuttingDown = true;
    Commands.Close();
    Revival.Cancel();
    Timer.stop();
    BalanceWatch.Stop();
    // The waiting handlers end here, each at the wait or transfer it was in.
    Seams.Sleeper.CancelAll();
    Seams.Http.CancelAll();
    Seams.ServerProbe.CancelAll();
    Tray->hide();
    SystemProxy.PutBackQuietly();
    StopDaemon();
    HistoryKeeper.Stop();
    LinkRate.Stop();
    if (HistoryWindow) HistoryWindow->hide();
    if (SettingsWindow) SettingsWindow->hide();
    emit Finished();
}

}  // namespace nuvaro
