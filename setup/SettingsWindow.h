#pragma once

#include <QDialog>

#include "setup/SetupChoices.h"

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QTabWidget;

namespace nuvaro {

class TAccountFields;

// The settings window: the account and the channel as the first-run dialog asks for them, and the
// program's own settings. It checks what it is given and tells the shell on OK; it saves nothing.
class TSettingsWindow : public QDialog {
    Q_OBJECT

public:
    explicit TSettingsWindow(QWidget* Parent = nullptr);

    // Shows these values as the window's start; no problem is shown.
    void SetValues(const TSetupChoices& Choices, bool StartWithSession);
    // Whether the configuration was read from nuvaro.conf.orig: then a change lasts this run only.
    void SetFromOriginal(bool FromOriginal);

    // OK: the values are checked; one that cannot be used is named in the window, which stays
    // open. Otherwise Applied is told and the window closes.
    void accept() override;

    TAccountFields* Fields;
    QCheckBox* ShowPassword;
    QLabel* OriginalNote;
    QLabel* Problem;
    QCheckBox* StartWithSession;
    QTabWidget* Pages;
    QDialogButtonBox* Buttons;

signals:
    void Applied(nuvaro::TSetupChoices Choices, bool StartWithSession);
};

}  // namespace nuvaro
