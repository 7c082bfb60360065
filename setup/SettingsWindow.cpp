#include "setup/SettingsWindow.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "setup/AccountFields.h"
#include "setup/CodePage.h"

namespace nuvaro {

namespace {

// The account page's fields keep the first-run dialog's pixels, so its font too.
constexpr int FontPixels = 10;

template <typename T>
T* Named(T* Widget, const char* Name) {
    Widget->setObjectName(QLatin1String(Name));
    return Widget;
}

}  // namespace

TSettingsWindow::TSettingsWindow(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("SettingsWindow"));
    setWindowTitle(tr("Settings"));

    auto* Account = Named(new QWidget, "AccountPage");
    Fields = new TAccountFields(Account);
    QFont Font = Fields->font();
    Font.setPixelSize(FontPixels);
    Fields->setFont(Font);
    ShowPassword = Named(new QCheckBox(tr("S&how"), Account), "ShowPassword");
    ShowPassword->setAccessibleName(tr("Show the password"));
    ShowPassword->move(365, 137);
    connect(ShowPassword, &QCheckBox::toggled, this, [this](bool Shown) {
        Fields->Edit2->setEchoMode(Shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    OriginalNote = Named(new QLabel(Account), "OriginalNote");
    OriginalNote->setText(
        tr("These values were read from nuvaro.conf.orig, which the program never writes: a change "
           "lasts until the next start."));
    Problem = Named(new QLabel(Account), "Problem");
    Problem->setStyleSheet(QStringLiteral("color: #b00000"));
    auto* AccountLayout = new QVBoxLayout(Account);
    AccountLayout->addWidget(Fields);
    for (QLabel* Label : {OriginalNote, Problem}) {
        Label->setWordWrap(true);
        Label->hide();
        AccountLayout->addWidget(Label);
    }
    AccountLayout->addStretch();
    QWidget::setTabOrder(Fields->Edit2, ShowPassword);
    QWidget::setTabOrder(ShowPassword, Fields->Edit5);

    auto* Program = Named(new QWidget, "ProgramPage");
    StartWithSession =
        Named(new QCheckBox(tr("&Start with the session"), Program), "StartWithSession");
    auto* LimitNote =
        Named(new QLabel(tr("The monthly traffic limit is set in the \"Traffic history\" window."),
                         Program),
              "LimitNote");
    LimitNote->setWordWrap(true);
    auto* ProgramLayout = new QVBoxLayout(Program);
    ProgramLayout->addWidget(StartWithSession);
    ProgramLayout->addWidget(LimitNote);
    ProgramLayout->addStretch();

    Pages = Named(new QTabWidget, "Pages");
    Pages->addTab(Account, tr("&Account"));
    Pages->addTab(Program, tr("&Program"));

    Buttons =
        Named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel), "Buttons");
    Buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(Buttons, &QDialogButtonBox::accepted, this, &TSettingsWindow::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &TSettingsWindow::reject);

    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(Pages);
    Layout->addWidget(Buttons);
}

void TSettingsWindow::SetValues(const TSetupChoices& Choices, bool StartsWithSession) {
    Fields->SetChoices(Choices);
    ShowPassword->setChecked(false);
    StartWithSession->setChecked(StartsWithSession);
    Problem->hide();
    Problem->clear();
}

void TSettingsWindow::SetFromOriginal(bool FromOriginal) {
    OriginalNote->setVisible(FromOriginal);
}

void TSettingsWindow::accept() {
    const TSetupChoices Choices = Fields->Choices();
    if (!UsablePort(Choices.PortText)) {
        Problem->setText(tr("The port \"%1\" cannot be used: give a whole number from 1 to 65535.")
                             .arg(Fields->Edit5->text()));
        Problem->show();
        Pages->setCurrentIndex(0);
        Fields->Edit5->setFocus();
        return;
    }
    const bool StartsWithSession = StartWithSession->isChecked();
    QDialog::accept();
    emit Applied(Choices, StartsWithSession);
}

}  // namespace nuvaro
