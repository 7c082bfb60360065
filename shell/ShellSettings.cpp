// The settings window in the shell: opened from the menu, its OK applied in the command queue
// like every other change of the configuration.
#include <cstdlib>

#include "info/Autostart.h"
#include "setup/SettingsWindow.h"
#include "shell/ShellForm.h"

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
                [this](const TSetupChoices& Choices, bool StartWithSession) {
                    Commands.Post([this, Choices, StartWithSession] {
                        return Guarded([this, Choices, StartWithSession] {
                            return ApplySettings(Choices, StartWithSession);
                        });
                    });
                });
    }
    // An open window keeps what the user has typed so far.
    if (!SettingsWindow->isVisible()) {
        SettingsWindow->SetValues(ChoicesFromConfig(Config), StartsWithSession(Environment));
        SettingsWindow->SetFromOriginal(ConfigFromOriginal);
    }
    SettingsWindow->show();
    SettingsWindow->raise();
    SettingsWindow->activateWindow();
    co_return;
}

TSettingsWindow* TShellForm::SettingsWindow1() const {
    return SettingsWindow && SettingsWindow->isVisible() ? SettingsWindow.get() : nullptr;
}

QCoro::Task<> TShellForm::ApplySettings(TSetupChoices Choices, bool StartWithSession) {
    if (StartWithSession != StartsWithSession(Environment))
        SetStartWithSession(Environment, StartWithSession);
    // The daemon restarts only when the bytes it would read are other than before.
    const TMessageFn Quiet = [](const std::string&) {};
    const std::string Before = Config.BuildFileText(Quiet);
    ApplySetupChoices(Config, Choices);
    if (Config.BuildFileText(Quiet) == Before) co_return;
    SaveConfig();
    if (Config.RemoteCount > 0) RefreshSpeedChecks();
    ChooseProxyAndMarkServers();
    co_await RestartDaemon();
}

}  // namespace nuvaro
