// The settings window in the shell: opened from the menu, its OK applied in the command queue
// like every other change of the configuration; and the program's language.
#include <QAction>
#include <cstdlib>

#include "account/SatAccount.h"
#include "settingswindow/SettingsWindow.h"
#include "shell/DisplayText.h"
#include "shell/ShellForm.h"
#include "user/Autostart.h"

namespace nuvaro {

namespace {

const char* Environment(const char* Name) {
    return std::getenv(Name);
}

}  // namespace

QCoro::Task<> TShellForm::Settings1Click() {
    if (!SettingsWindow) {
        SettingsWindow = std::make_unique<TSettingsWindow>();
        connect(SettingsWindow.get(), &TSettingsWindow::Applied, this,
                [this](const TSetupChoices& Choices, const TProgramChoices& Program) {
                    Commands.Post([this, Choices, Program] {
                        return Guarded(
                            [this, Choices, Program] { return ApplySettings(Choices, Program); });
                    });
                });
    }
    // An open window keeps what the user has typed so far.
    if (!SettingsWindow->isVisible()) {
        TProgramChoices Program;
        Program.StartWithSession = StartsWithSession(Environment);
        Program.UseProxyForAllApplications = Seams.ProgramSettings.UseProxyForAllApplications();
        Program.StartDaemonAgain = Seams.ProgramSettings.StartDaemonAgain();
        Program.Language = Seams.ProgramSettings.LanguageChoice();
        Program.SatAccount = SatAccountOf(Config);
        ShowBalanceWatchChoices(Program);
        SettingsWindow->SetValues(ChoicesFromConfig(Config), Program);
        SettingsWindow->SetFromOriginal(ConfigFromOriginal);
        if (!SystemProxy.Available())
            SettingsWindow->SetProxyUnavailable(
                UserMessage(SystemProxy.Reason().toStdString()) + '\n' +
                tr("For programs that read them:\nexport http_proxy=http://%1:%2/\nexport "
                   "https_proxy=http://%1:%2/")
                    .arg(QString::fromStdString(ProxyHost))
                    .arg(ProxyPort));
    }
    SettingsWindow->show();
    SettingsWindow->raise();
    SettingsWindow->activateWindow();
    co_return;
}

TSettingsWindow* TShellForm::SettingsWindow1() const {
    return SettingsWindow && SettingsWindow->isVisible() ? SettingsWindow.get() : nullptr;
}

QCoro::Task<> TShellForm::ApplySettings(TSetupChoices Choices, TProgramChoices Program) {
    if (Program.StartWithSession != StartsWithSession(Environment))
        SetStartWithSession(Environment, Program.StartWithSession);
    Seams.ProgramSettings.SetStartDaemonAgain(Program.StartDaemonAgain);
    Seams.ProgramSettings.SetLanguage(Program.Language);
    ApplyBalanceWatchChoices(Program);
    ApplyLanguage();
    if (Program.UseProxyForAllApplications != Seams.ProgramSettings.UseProxyForAllApplications())
        co_await SystemProxy1Click();
    // The satellite account is no part of the daemon's file: it is kept in the program's settings.
    const bool SatChanged = Program.SatAccount != SatAccountOf(Config);
    if (SatChanged) {
        PutSatAccount(Config, Program.SatAccount);
        Seams.ProgramSettings.SetSatAccount(Program.SatAccount);
    }
    // The daemon restarts only when the bytes it would read are other than before.
    const TMessageFn Quiet = [](const std::string&) {};
    const std::string Before = Config.BuildFileText(Quiet);
    ApplySetupChoices(Config, Choices);
    if (Config.BuildFileText(Quiet) != Before) {
        SaveConfig();
        if (Config.RemoteCount > 0) RefreshSpeedChecks();
        ChooseProxyAndMarkServers();
        co_await RestartDaemon();
    }
    // After a restart, so that the provider's page comes through the new daemon's proxy.
    if (!SatChanged) co_return;
    Item("SatBalance0001")->setVisible(Config.SatEnabled);
    if (Config.SatEnabled) co_await SatBalance0001Click();
}

void TShellForm::ApplyLanguage() {
    Seams.Translations.Apply(
        ChosenLanguage(Seams.ProgramSettings.LanguageChoice(), SystemLanguage(Environment)));
}

void TShellForm::TellSettingsNotWritten(const QString& File, const QString& Reason) {
    // A box of its own: the choice may have been made in another command's middle, or outside
    // any command.
    Commands.Post([this, File, Reason] {
        return Guarded([this, File, Reason] { return ShowSettingsNotWritten(File, Reason); });
    });
}

QCoro::Task<> TShellForm::ShowSettingsNotWritten(QString File, QString Reason) {
    // In the language installed by its turn, which the choice itself may have changed.
    ShowMessageText(
        tr("The settings file %1 cannot be written (%2); the choice holds until the program ends.")
            .arg(File, Reason));
    co_return;
}

void TShellForm::Retranslate() {
    Menu.Retranslate();
    ShowTodayInToolTip();
    ShowSystemProxyReason();
}

}  // namespace nuvaro
