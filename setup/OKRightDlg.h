#pragma once

#include <QDialog>

#include "setup/SetupChoices.h"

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
    explicit TOKRightDlg(QWidget* Parent = nullptr);

    // Enables the provider and satellite-speed boxes that the chosen connection type needs.
    void ComboBox1Change();
    // Puts the chosen provider's port into Edit5; shared by ComboBox2, ComboBox3 and ComboBox4.
    void ComboBox2Change();

    // The dialog's state as the configuration takes it: selections and Windows-1251 texts.
    TSetupChoices Choices() const;

    QFrame* Bevel1;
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
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit5;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QComboBox* ComboBox3;
    QComboBox* ComboBox4;

private:
    QComboBox* MakeComboBox(const char* Name, int Top, const QStringList& Items,
                            void (TOKRightDlg::*OnChange)());
};

}  // namespace nuvaro
