#include "shell/ShellForm.h"

#include <QAction>
#include <QCoreApplication>
#include <exception>
#include <filesystem>
#include <utility>

#include "setup/OKRightDlg.h"
#include "setup/RunFirstSetup.h"
#include "shell/DisplayText.h"
#include "shell/Icons.h"

namespace nuvaro {

namespace {

constexpr const char* kToolTip = "Nuvaro shell 0.6alfa";
constexpr const char* kTrayId = "nuvaro-shell";
constexpr const char* kTrayTitle = "Nuvaro shell";
constexpr const char* kConfigFile = "./nuvaro.conf";
constexpr const char* kOriginalConfigFile = "./nuvaro.conf.orig";
constexpr const char* kNoConfigMessage = "Отсутствует конфиг - не буду работать :)";
constexpr const char* kCannotStartMessage = "Не могу запустить Nuvaro!!!";
constexpr int kRestartWaitMs = 1000;
constexpr int kStartupWaitMs = 500;

// An entry of any kind counts, a dangling link or a directory included.
bool EntryExists(const char* Path) {
    std::error_code Ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(Path, Ignored));
}

}  // namespace

TShellForm::TShellForm(TSettings ShellSettings, TShellSeams ShellSeams, QObject* Parent)
    : QObject(Parent),
      Settings(std::move(ShellSettings)),
      Seams(ShellSeams),
      Tray(std::make_unique<TTrayIcon>(kTrayId, kTrayTitle)),
      IdleIcon(LoadSvgIcon(IdleIconResource)),
      RunningIcon(LoadSvgIcon(RunningIconResource)) {
    Tray->setIcon(IdleIcon);
    Tray->setToolTip(kToolTip);
    // The context menu opens on the right button; a left click has no handler.
    Tray->setContextMenu(Menu.Root());
    Seams.Daemon.SetExitHandler([this] { SetTrayIcon(ETrayPicture::IdleIcon); });
    BindHandlers();
    Timer.setObjectName("Timer1");
    Timer.setInterval(Settings.StatsIntervalMs);
    connect(&Timer, &QTimer::timeout, this, [this] { Guarded([this] { Timer1Timer(); }); });
    Timer.start();
}

TShellForm::~TShellForm() {
    Seams.Daemon.SetExitHandler({});
    Tray->hide();
    Seams.Daemon.Stop();
}

template <typename Body>
void TShellForm::Guarded(Body&& Run) {
    try {
        Run();
    } catch (const std::exception& Error) {
        Seams.Messages.ShowError(MessageText(Error.what()));
    } catch (...) {
        Seams.Messages.ShowError(QStringLiteral("Unknown error"));
    }
}

void TShellForm::BindHandlers() {
    Handlers["Balance0001"] = [this] { Balance0001Click(); };
    Handlers["SatBalance0001"] = [this] { SatBalance0001Click(); };
    Handlers["RestartNuvaro1"] = [this] { RestartNuvaro1Click(); };
    Handlers["ShutDown1"] = [this] { ShutDown1Click(); };
    for (const TKnownServer& Server : Settings.KnownServers)
        Handlers[QString::fromStdString(Server.MenuItem)] = [this, &Server] {
            ServerClick(Server);
        };
    for (const TSpeedRow& Row : SpeedRows)
        Handlers[QString::fromUtf8(Row.Item.data(), Row.Item.size())] = [this, &Row] {
            SpeedClick(Row);
        };

    for (const auto& [Name, Handler] : Handlers) {
        QAction* Action = Item(Name);
        connect(Action, &QAction::triggered, this, [this, Action, Run = Handler](bool Checked) {
            // Qt toggles a checkable item on a click; here only code sets the marks.
            if (Action->isCheckable()) Action->setChecked(!Checked);
            if (!ShuttingDown) Guarded(Run);
        });
    }
}

QString TShellForm::Click(const QString& Name) {
    QAction* Action = Item(Name);
    if (Action == nullptr) return QStringLiteral("no menu item is named ") + Name;
    if (ShuttingDown) return QStringLiteral("the shell is shutting down");
    if (!Action->isVisible()) return Name + QStringLiteral(" is hidden");
    if (!Action->isEnabled()) return Name + QStringLiteral(" is disabled");
    // Separators, submenus and the statistics items have no handler: a click does nothing.
    const auto Handler = Handlers.find(Name);
    if (Handler != Handlers.end()) Guarded(Handler->second);
    return {};
}

QString TShellForm::StatusLines() const {
    return Menu.StatusLines() + QStringLiteral("tray\t") +
           (Picture == ETrayPicture::RunningIcon ? QStringLiteral("RunningIcon")
                                                 : QStringLiteral("IdleIcon")) +
           '\n';
}

void TShellForm::SetTrayIcon(ETrayPicture NewPicture) {
    Picture = NewPicture;
    Tray->setIcon(NewPicture == ETrayPicture::RunningIcon ? RunningIcon : IdleIcon);
}

void TShellForm::ShowMessage(const std::string& Text) {
    Seams.Messages.ShowMessage(MessageText(Text));
}

void TShellForm::FormCreate() {
    Guarded([this] { RunStartup(); });
}

void TShellForm::RunStartup() {
    // Steps 1 and 2: the pictures were taken on construction; the icon shows IdleIcon.
    SetTrayIcon(ETrayPicture::IdleIcon);
    Tray->show();
    // Step 3: how the daemon starts is the launcher's business.
    // Step 4.
    for (const TKnownServer& Server : Settings.KnownServers)
        Item(QString::fromStdString(Server.MenuItem))->setChecked(false);
    // Steps 5 and 6.
    Config = TConfig();
    OKRightDlg = std::make_unique<TOKRightDlg>();
    // Step 7. Without a configuration nothing is saved and no daemon runs: saving the empty
    // model would make every later start read it instead of offering the dialog again.
    if (!LoadConfiguration()) {
        ShowMessage(kNoConfigMessage);
        return;
    }
    if (ShuttingDown) return;
    ChooseProxyAndMarkServers();  // step 8
    SaveConfig();                 // step 9
    if (ShuttingDown) return;
    StartDaemon();  // step 10
    if (ShuttingDown) return;
    Seams.Sleeper.Sleep(kStartupWaitMs);  // step 11
    OpenTrafficLog();                     // step 12
    if (Config.SatEnabled) {              // step 13
        Item("SatBalance0001")->setVisible(true);
        SatBalance0001Click();
    }
}

bool TShellForm::LoadConfiguration() {
    if (EntryExists(kOriginalConfigFile)) return Config.LoadFromFile(kOriginalConfigFile);
    if (EntryExists(kConfigFile)) return Config.LoadFromFile(kConfigFile);
    return RunFirstSetup();
}

bool TShellForm::RunFirstSetup() {
    std::string EuAddress;
    for (const TKnownServer& Server : Settings.KnownServers)
        if (Server.Name == "EU") EuAddress = Server.Address;
    return nuvaro::RunFirstSetup(*OKRightDlg, Config, EuAddress,
                                 [this](const std::string& Text) { ShowMessage(Text); });
}

void TShellForm::ChooseProxyAndMarkServers() {
    for (int32_t R = 0; R < Config.RemoteCount; ++R) {
        const TRemoteParams& Remote = Config.GetRemote(R);
        if (Settings.IsKnownServer(Remote.ServerHost)) {
            // No early stop: the last qualifying local of the last qualifying remote wins.
            for (int32_t L = 0; L < Remote.LocalCount; ++L) {
                const TLocalParams& Local = Remote.GetLocal(L);
                if (!Local.IsExternal && Local.ServiceInt == 0) {
                    ProxyHost = Local.Host;
                    ProxyPort = Local.Port;
                }
            }
        }
        for (const TKnownServer& Server : Settings.KnownServers)
            if (Server.Address == Remote.ServerHost)
                Item(QString::fromStdString(Server.MenuItem))->setChecked(true);
    }
}

void TShellForm::SaveConfig() {
    Config.SaveToFile(kConfigFile, [this](const std::string& Text) { ShowMessage(Text); });
}

void TShellForm::StartDaemon() {
    if (ShuttingDown) return;
    if (!Seams.Daemon.Start()) {
        ShowMessage(kCannotStartMessage);
        return;
    }
    Balance0001Click();
}

void TShellForm::StopDaemon() {
    Seams.Daemon.Stop();
    SetTrayIcon(ETrayPicture::IdleIcon);
}

void TShellForm::RestartDaemon() {
    StopDaemon();
    Seams.Sleeper.Sleep(kRestartWaitMs);
    StartDaemon();
}

void TShellForm::RestartNuvaro1Click() {
    RestartDaemon();
}

void TShellForm::ShutDown1Click() {
    if (ShuttingDown) return;
    ShuttingDown = true;
    Timer.stop();
    Tray->hide();
    StopDaemon();
    emit Finished();
}

}  // namespace nuvaro
