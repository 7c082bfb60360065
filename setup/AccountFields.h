#pragma once

#include <QWidget>

#include "setup/AccountText.h"
#include "setup/SetupChoices.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace nuvaro {

// A label of the first-run dialog's fixed layout: named, placed at Left, Top, as wide as its text.
QLabel* PlaceLabel(QWidget* Parent, const char* Name, int Left, int Top, const QString& Text);

// The account and channel fields of the first-run dialog, laid out in its pixels: connection
// type, provider, channel speeds, login, password and port, with their labels. The first-run
// dialog and the settings window both hold one.
class TAccountFields : public QWidget {
    Q_OBJECT

public:
    // Gap: the least room between a label and its field. The fields' column starts where the
    // form has it unless a label of the language and font shown needs more room.
    explicit TAccountFields(QWidget* Parent = nullptr, int Gap = 0);

    // Places Toggle, a control of the block's owner, beside the password field at every layout.
    void PlaceBesidePassword(QWidget* Toggle);

    // Enables the provider and satellite-speed boxes that the chosen connection type needs.
    void ComboBox1Change();
    // Puts the chosen provider's port into Edit5; shared by ComboBox2, ComboBox3 and ComboBox4.
    void ComboBox2Change();

    // The fields' state as the configuration takes it: selections and Windows-1251 texts.
    TSetupChoices Choices() const;
    // Shows these choices; the provider is the one whose port the port text is, if any.
    void SetChoices(const TSetupChoices& Choices);

    // Whether nuvaro.conf would give the login and the password back exactly as they stand;
    // otherwise the first that it would not is the problem, and it takes the focus.
    bool TextsKept();
    // The last problem of the login or password, a refused or cut paste included, in the language
    // now installed; empty for none.
    QString ProblemText() const;
    void ClearProblem();

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label9;
    QLabel* Label10;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit5;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QComboBox* ComboBox3;
    QComboBox* ComboBox4;

signals:
    // A new problem of the login or password: ProblemText says it.
    void ProblemChanged();

protected:
    void changeEvent(QEvent* Event) override;

private:
    void SetProblem(QLineEdit* Field, EAccountTextFault Fault);

    // The labels, the boxes' items and the fields' accessible names in the language now
    // installed.
    void Retranslate();
    // Each label as wide as its text, the fields' column after the widest, the block around them.
    void LayOut();
    QComboBox* MakeComboBox(const char* Name, int Top, size_t Items,
                            void (TAccountFields::*OnChange)());

    int LabelGap;
    QWidget* PasswordToggle = nullptr;
    QLineEdit* ProblemField = nullptr;
    EAccountTextFault Problem = EAccountTextFault::None;
};

}  // namespace nuvaro
