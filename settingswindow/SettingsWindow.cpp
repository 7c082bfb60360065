#include "settingswindow/SettingsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "settingswindow/BalanceWatchFields.h"
#include "settingswindow/SatAccountFields.h"
#include "setup/AccountFields.h"
#include "setup/CodePage.h"
#include "setup/Named.h"

namespace nuvaro {

namespace {

// The account page's fields keep the first-run dialog's pixels, so its font too, with room
// between each label and its field.
constexpr int FontPixels = 10;
constexpr int LabelGap = 6;

// The language box's items: the choice of each, and its name. A language is named in itself, so
// that a user who cannot read the program's present language still finds theirs.
struct TLanguageItem {
    ELanguageChoice Choice;
    const char* Name;
    bool Translated;
};
constexpr TLanguageItem kLanguages[] = {
    {ELanguageChoice::System, QT_TRANSLATE_NOOP("nuvaro::TSettingsWindow", "The system's language"),
     true},
    {ELanguageChoice::English, "English", false},
    {ELanguageChoice::Russian, "Русский", false},
};

}  // namespace

TSettingsWindow::TSettingsWindow(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("SettingsWindow"));

    auto* Account = Named(new QWidget, "AccountPage");
    Fields = new TAccountFields(Account, LabelGap);
    QFont Font = Fields->font();
    Font.setPixelSize(FontPixels);
    Fields->setFont(Font);
    ShowPassword = Named(new QCheckBox(Fields), "ShowPassword");
    connect(ShowPassword, &QCheckBox::toggled, this, [this](bool Shown) {
        Fields->Edit2->setEchoMode(Shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    OriginalNote = Named(new QLabel(Account), "OriginalNote");
    Problem = Named(new QLabel(Account), "Problem");
    Problem->setStyleSheet(QStringLiteral("color: #b00000"));
    SatFields = new TSatAccountFields(Account);
    LowBalance = Named(new TLowBalanceField(Account), "LowBalance");
    // Its label begins where the fields' labels do.
    LowBalance->layout()->setContentsMargins(Fields->Label1->x(), 0, 0, 0);
    connect(LowBalance->Edit, &QLineEdit::textEdited, this, [this] {
        if (!std::exchange(RefusedThreshold, false)) return;
        ShowProblem();
    });
    auto* AccountLayout = new QVBoxLayout(Account);
    AccountLayout->addWidget(Fields);
    AccountLayout->addWidget(SatFields);
    AccountLayout->addWidget(LowBalance);
    for (QLabel* Label : {OriginalNote, Problem}) {
        Label->setWordWrap(true);
        Label->hide();
        AccountLayout->addWidget(Label);
    }
    AccountLayout->addStretch();
    connect(Fields, &TAccountFields::ProblemChanged, this, [this] {
        RefusedPort = QString();
        RefusedThreshold = false;
        ShowProblem();
        Pages->setCurrentIndex(0);
    });
    QWidget::setTabOrder(Fields->Edit2, ShowPassword);
    QWidget::setTabOrder(ShowPassword, Fields->Edit5);

    auto* Program = Named(new QWidget, "ProgramPage");
    StartWithSession = Named(new QCheckBox(Program), "StartWithSession");
    UseProxyForAll = Named(new QCheckBox(Program), "UseProxyForAll");
    StartDaemonAgain = Named(new QCheckBox(Program), "StartDaemonAgain");
    BalanceRefresh = Named(new TBalanceRefreshRow(Program), "BalanceRefresh");
    ProxyNote = Named(new QLabel(Program), "ProxyNote");
    ProxyNote->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ProxyNote->hide();
    Language = Named(new QComboBox(Program), "Language");
    for (const TLanguageItem& Item : kLanguages)
        Language->addItem(QString(), static_cast<int>(Item.Choice));
    LanguageLabel = Named(new QLabel(Program), "LanguageLabel");
    LanguageLabel->setBuddy(Language);
    LimitNote = Named(new QLabel(Program), "LimitNote");
    auto* ProgramLayout = new QVBoxLayout(Program);
    ProgramLayout->addWidget(StartWithSession);
    ProgramLayout->addWidget(UseProxyForAll);
    ProgramLayout->addWidget(ProxyNote);
    ProgramLayout->addWidget(StartDaemonAgain);
    ProgramLayout->addWidget(BalanceRefresh);
    auto* LanguageRow = new QFormLayout;
    LanguageRow->addRow(LanguageLabel, Language);
    ProgramLayout->addLayout(LanguageRow);
    ProgramLayout->addWidget(LimitNote);
    ProgramLayout->addStretch();
    for (QLabel* Label : {ProxyNote, LimitNote}) Label->setWordWrap(true);

    Pages = Named(new QTabWidget, "Pages");
    Pages->addTab(Account, QString());
    Pages->addTab(Program, QString());

    Buttons =
        Named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel), "Buttons");
    Buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(Buttons, &QDialogButtonBox::accepted, this, &TSettingsWindow::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &TSettingsWindow::reject);

    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(Pages);
    Layout->addWidget(Buttons);
    Retranslate();
}

void TSettingsWindow::Retranslate() {
    setWindowTitle(tr(Title));
    ShowPassword->setText(tr("S&how"));
    ShowPassword->setAccessibleName(tr("Show the password"));
    Fields->PlaceBesidePassword(ShowPassword);
    OriginalNote->setText(
        tr("These values were read from nuvaro.conf.orig, which the program never writes: a change "
           "lasts until the next start."));
    LowBalance->Retranslate();
    BalanceRefresh->Retranslate();
    ShowProblem();
    StartWithSession->setText(tr("&Start with the session"));
    UseProxyForAll->setText(tr("&Use for all applications"));
    UseProxyForAll->setToolTip(
        tr("While the daemon runs, the desktop's proxy points at it; the setting before is put "
           "back when it stops."));
    StartDaemonAgain->setText(tr("Start the &daemon again when it stops"));
    StartDaemonAgain->setToolTip(
        tr("After 5 s, then after longer pauses, up to 5 minutes; not after five ends in a row "
           "within a minute of its start."));
    LanguageLabel->setText(tr("&Language:"));
    Language->setAccessibleName(tr("Language"));
    for (int I = 0; I < Language->count(); ++I) {
        const TLanguageItem& Item = kLanguages[I];
        Language->setItemText(I, Item.Translated ? tr(Item.Name) : QString::fromUtf8(Item.Name));
    }
    LimitNote->setText(tr("The monthly traffic limit is set in the \"Traffic history\" window."));
    Pages->setTabText(0, tr("&Account"));
    Pages->setTabText(1, tr("&Program"));
}

void TSettingsWindow::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::LanguageChange) Retranslate();
    QDialog::changeEvent(Event);
}

void TSettingsWindow::SetValues(const TSetupChoices& Choices, const TProgramChoices& Program) {
    Fields->SetChoices(Choices);
    ShowPassword->setChecked(false);
    StartWithSession->setChecked(Program.StartWithSession);
    UseProxyForAll->setChecked(Program.UseProxyForAllApplications);
    StartDaemonAgain->setChecked(Program.StartDaemonAgain);
    Language->setCurrentIndex(std::max(0, Language->findData(static_cast<int>(Program.Language))));
    SatFields->SetAccount(Program.SatAccount);
    BalanceRefresh->SetMinutes(Program.BalanceRefreshMinutes);
    LowBalance->SetThreshold(Program.WarnBelow);
    RefusedPort = QString();
    RefusedThreshold = false;
    Fields->ClearProblem();
    ShowProblem();
}

void TSettingsWindow::ShowProblem() {
    const QString Text =
        !RefusedPort.isNull()
            ? tr("The port \"%1\" cannot be used: give a whole number from 1 to 65535.")
                  .arg(RefusedPort)
        : RefusedThreshold ? LowBalance->ProblemText()
                           : Fields->ProblemText();
    Problem->setText(Text);
    Problem->setVisible(!Text.isEmpty());
}

void TSettingsWindow::SetProxyUnavailable(const QString& Reason) {
    UseProxyForAll->setEnabled(false);
    ProxyNote->setText(Reason);
    ProxyNote->show();
}

void TSettingsWindow::SetFromOriginal(bool FromOriginal) {
    OriginalNote->setVisible(FromOriginal);
}

void TSettingsWindow::SetRefreshOverridden(int Milliseconds) {
    BalanceRefresh->SetOverridden(Milliseconds);
}

void TSettingsWindow::accept() {
    // A login or password that nuvaro.conf would change is named through ProblemChanged.
    if (!Fields->TextsKept()) return;
    if (!SatFields->TextsKept()) {
        Pages->setCurrentIndex(0);
        return;
    }
    const TSetupChoices Choices = Fields->Choices();
    if (!UsablePort(Choices.PortText)) {
        Fields->ClearProblem();
        RefusedPort = Fields->Edit5->text();
        ShowProblem();
        Pages->setCurrentIndex(0);
        Fields->Edit5->setFocus();
        return;
    }
    if (!LowBalance->Usable()) {
        Fields->ClearProblem();
        RefusedPort = QString();
        RefusedThreshold = true;
        ShowProblem();
        Pages->setCurrentIndex(0);
        LowBalance->Edit->setFocus();
        return;
    }
    TProgramChoices Program;
    Program.StartWithSession = StartWithSession->isChecked();
    Program.UseProxyForAllApplications = UseProxyForAll->isChecked();
    Program.StartDaemonAgain = StartDaemonAgain->isChecked();
    Program.Language = static_cast<ELanguageChoice>(Language->currentData().toInt());
    Program.SatAccount = SatFields->Account();
    Program.BalanceRefreshMinutes = BalanceRefresh->Minutes();
    Program.WarnBelow = LowBalance->Threshold();
    QDialog::accept();
    emit Applied(Choices, Program);
}

}  // namespace nuvaro
