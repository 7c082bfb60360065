#pragma once

#include <QGroupBox>
#include <string>

#include "account/SatAccount.h"
#include "setup/AccountText.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace nuvaro {

// The satellite provider's account on the settings window's account page: the provider (one of
// the nine codes, or none), the login and the password, masked unless asked for. Login and
// password take what the service's own fields take.
class TSatAccountFields : public QGroupBox {
    Q_OBJECT

public:
    explicit TSatAccountFields(QWidget* Parent = nullptr);

    // Shows the account; a code that is none of the nine is offered as it stands, so that it is
    // kept unless the user picks another.
    void SetAccount(const TSatAccount& Account);
    // The account as it stands: none when no provider is chosen, login and password dropped then.
    TSatAccount Account() const;

    // Whether the login and the password can be kept as they stand (no blank at either end, no
    // line break, Windows-1251 only); otherwise the first that cannot is named and takes the focus.
    bool TextsKept();

    QLabel* ProviderLabel;
    QComboBox* Provider;
    QLabel* LoginLabel;
    QLineEdit* Login;
    QLabel* PassLabel;
    QLineEdit* Pass;
    QCheckBox* ShowPass;
    QLabel* Problem;

protected:
    void changeEvent(QEvent* Event) override;

private:
    void Retranslate();
    // Login and password are asked for only when a provider is chosen.
    void FollowProvider();
    void SetProblem(QLineEdit* Field, EAccountTextFault Fault);
    void ShowProblem();

    // Not on the page: kept as the account shown has it.
    bool SetSpeed = false;
    QLineEdit* ProblemField = nullptr;
    EAccountTextFault Fault = EAccountTextFault::None;
};

}  // namespace nuvaro
