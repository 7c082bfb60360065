#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "config/Config.h"
#include "info/Balance.h"
#include "info/Http.h"
#include "info/Settings.h"
#include "info/SpeedTable.h"
#include "info/TrafficLog.h"
#include "shell/PopupMenu.h"
#include "shell/Seams.h"
#include "shell/TrayIcon.h"

class QAction;

namespace nuvaro {

class TOKRightDlg;

// What the shell does through the outside world; tests pass fakes.
struct TShellSeams {
    IMessages& Messages;
    ISleeper& Sleeper;
    IDaemonLauncher& Daemon;
    IHttp& Http;
};

enum class ETrayPicture { IdleIcon, RunningIcon };

// The shell's hidden main object: tray icon, popup menu, statistics timer and the shell-wide
// state. Every handler, the start-up sequence and every timer tick run inside one guard that shows
// an escaping error in the error box; the shell goes on.
class TShellForm : public QObject {
    Q_OBJECT

public:
    TShellForm(TSettings Settings, TShellSeams Seams, QObject* Parent = nullptr);
    ~TShellForm() override;

    // The start-up sequence, run once before the event loop.
    void FormCreate();

    // Runs the click handler of the named item as a click on it would. Returns an error text for a
    // name that is no item or an item that cannot be clicked, else empty.
    QString Click(const QString& Name);

    // The menu lines and the tray line of the control channel's status.
    QString StatusLines() const;

    QAction* Item(const QString& Name) const { return Menu.Item(Name); }
    const TPopupMenu& PopupMenu1() const { return Menu; }
    TTrayIcon& TrayIcon() const { return *Tray; }
    ETrayPicture TrayPicture() const { return Picture; }
    QTimer& Timer1() { return Timer; }
    // True once ShutDown has begun: no daemon starts and no handler runs any more.
    bool Closing() const { return ShuttingDown; }

    // The shell-wide state.
    TConfig Config;
    std::string ProxyHost;
    int32_t ProxyPort = 0;

    void SetTrayIcon(ETrayPicture Picture);

    void StartDaemon();
    void StopDaemon();
    void RestartDaemon();
    void RestartNuvaro1Click();

    void Balance0001Click();
    int64_t QueryBalance(const std::string& Login, const std::string& Passwd);
    void RefreshSpeedChecks();

    void OpenTrafficLog();
    void ReadTrafficLog();
    void Timer1Timer();

    void SatBalance0001Click();

    // The server handlers (EuropeServer1Click ... USAserver1Click) share this body.
    void ServerClick(const TKnownServer& Server);
    // The speed handlers (gprs1Click ... N1MBit2Click) share this body.
    void SpeedClick(const TSpeedRow& Row);

    bool RunFirstSetup();

    // Removes the icon, stops the daemon and ends the program (Finished is emitted).
    void ShutDown1Click();

signals:
    // The shell has shut down: the application should leave its event loop.
    void Finished();

private:
    template <typename Body>
    void Guarded(Body&& Run);
    void RunStartup();
    bool LoadConfiguration();
    void ChooseProxyAndMarkServers();
    void SaveConfig();
    void ShowMessage(const std::string& Text);
    void BindHandlers();
    TProxy Proxy() const { return {ProxyHost, ProxyPort}; }

    TSettings Settings;
    TShellSeams Seams;
    TPopupMenu Menu;
    std::unique_ptr<TTrayIcon> Tray;
    QTimer Timer;
    QIcon IdleIcon;
    QIcon RunningIcon;
    ETrayPicture Picture = ETrayPicture::IdleIcon;
    std::unique_ptr<TOKRightDlg> OKRightDlg;
    TBalanceRandom BalanceRandom;
    TTrafficLog TrafficLog;
    std::map<QString, std::function<void()>> Handlers;
    bool ShuttingDown = false;
};

}  // namespace nuvaro
