#pragma once

#include <QDialog>

#include "setup/AccountFields.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nuvaro {

// The first-run dialog "Config Parameters": connection type, provider, channel speeds, login,
// password and port. It keeps what the user entered for the life of the program.
class TOKRightDlg : public QDialog {
    Q_OBJECT

public:
    // The title before translation; --status names the dialog by it in every language.
    static constexpr const char* Title = QT_TR_NOOP("Config Parameters");

    explicit TOKRightDlg(QWidget* Parent = nullptr);

    // The dialog's state as the configuration takes it: selections and Windows-1251 texts.
    TSetupChoices Choices() const { return Fields->Choices(); }

    // OK: a login or password that nuvaro.conf would not keep as it stands is named under the
    // form, and the dialog stays open.
    void accept() override;

    QFrame* Bevel1;
    // The field block; the members below name its controls, as the form's own.
    TAccountFields* Fields;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    // What the login or password field did not take, or what nuvaro.conf would not keep; shown
    // under the form only then.
    QLabel* Problem;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit5;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QComboBox* ComboBox3;
    QComboBox* ComboBox4;

protected:
    void changeEvent(QEvent* Event) override;

private:
    // The title, the notice and the buttons in the language now installed.
    void Retranslate();
    // The fields' problem under the form, the dialog grown to hold it.
    void ShowProblem();
};

}  // namespace nuvaro
