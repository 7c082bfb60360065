#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>

#include "account/SatAccount.h"
#include "setup/SetupChoices.h"
#include "user/Language.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QTabWidget;

namespace nuvaro {

class TAccountFields;
class TSatAccountFields;
class TBalanceRefreshRow;
class TLowBalanceField;

// The program's own settings as the settings window shows them.
struct TProgramChoices {
    bool StartWithSession = false;
    bool UseProxyForAllApplications = false;
    bool StartDaemonAgain = true;
    ELanguageChoice Language = ELanguageChoice::System;
    // The satellite provider's account, shown and edited on the account page.
    TSatAccount SatAccount{};
    // How often the balance is asked again, in minutes; 0: never.
    int BalanceRefreshMinutes = 30;
    // The balance below which the user is told, in ten-thousandths; none: never.
    std::optional<int64_t> WarnBelow = std::nullopt;
};

// The settings window: the account and the channel as the first-run dialog asks for them, and the
// program's own settings. It checks what it is given and tells the shell on OK; it saves nothing.
class TSettingsWindow : public QDialog {
    Q_OBJECT

public:
    // The title before translation; --status names the window by it in every language.
    static constexpr const char* Title = QT_TR_NOOP("Settings");

    explicit TSettingsWindow(QWidget* Parent = nullptr);

    // Shows these values as the window's start; no problem is shown.
    void SetValues(const TSetupChoices& Choices, const TProgramChoices& Program);
    // The proxy's box disabled, with the reason shown under it.
    void SetProxyUnavailable(const QString& Reason);
    // Whether the configuration was read from nuvaro.conf.orig: then a change lasts this run only.
    void SetFromOriginal(bool FromOriginal);
    // The environment sets the balance's refresh for this run: its row is disabled and says so.
    void SetRefreshOverridden(int Milliseconds);

    // OK: the values are checked; one that cannot be used (a port out of range, a login or
    // password that nuvaro.conf would not keep as it stands, the satellite provider's included) is
    // named in the window, which stays open. Otherwise Applied is told and the window closes.
    void accept() override;

    TAccountFields* Fields;
    TSatAccountFields* SatFields;
    TLowBalanceField* LowBalance;
    QCheckBox* ShowPassword;
    QLabel* OriginalNote;
    QLabel* Problem;
    QCheckBox* StartWithSession;
    QCheckBox* UseProxyForAll;
    QCheckBox* StartDaemonAgain;
    TBalanceRefreshRow* BalanceRefresh;
    QLabel* ProxyNote;
    QLabel* LanguageLabel;
    QComboBox* Language;
    QLabel* LimitNote;
    QTabWidget* Pages;
    QDialogButtonBox* Buttons;

signals:
    void Applied(nuvaro::TSetupChoices Choices, nuvaro::TProgramChoices Program);

protected:
    void changeEvent(QEvent* Event) override;

private:
    // Every text of the window in the language now installed.
    void Retranslate();
    // The port refused by the last OK, else the fields' problem, if any, in the language now
    // installed.
    void ShowProblem();
    // The port that the last OK refused, named again after a change of the language.
    QString RefusedPort;
    // The last OK refused the threshold of the balance.
    bool RefusedThreshold = false;
};

}  // namespace nuvaro
