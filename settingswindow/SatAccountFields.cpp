#include "settingswindow/SatAccountFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <string_view>
#include <utility>

#include "account/SatBalance.h"
#include "setup/AccountTextValidator.h"
#include "setup/CodePage.h"
#include "setup/Named.h"

namespace nuvaro {

namespace {

// The providers' names beside their codes, in the order of the balance rows.
constexpr std::pair<std::string_view, const char*> kProviderNames[] = {
    {"PS", "PlanetSky"},     {"SGAM22", "Spacegate AM22"}, {"SGW6", "Spacegate W6"},
    {"SPS", "SpectrumSat"},  {"RY200", "Raduga Yamal"},    {"RAM1", "Raduga AM1"},
    {"RI904", "Raduga 904"}, {"SATGEUR", "SatGate"},       {"SATGSIR", "SatGate"},
};

// The items before the providers' (none) and the providers' own; an item after them holds a
// code that is none of the nine.
constexpr int kNoneItem = 0;
constexpr int kKnownItems = 1 + static_cast<int>(std::size(SatProviderRows));

// What is said of a login or password that a field did not take whole or that could not be
// kept as it stands; %1 is the field's name.
constexpr std::pair<EAccountTextFault, const char*> kFaultTexts[] = {
    {EAccountTextFault::LineBreak,
     QT_TRANSLATE_NOOP("nuvaro::TSatAccountFields", "%1 cannot hold a line break.")},
    {EAccountTextFault::ControlCharacter,
     QT_TRANSLATE_NOOP("nuvaro::TSatAccountFields",
                       "%1 cannot hold a control character such as a tab.")},
    {EAccountTextFault::OutsideCodePage,
     QT_TRANSLATE_NOOP("nuvaro::TSatAccountFields",
                       "%1 cannot hold a character that Windows-1251, in which the provider's site "
                       "gets it, has no place for.")},
    {EAccountTextFault::BlankAtEnd,
     QT_TRANSLATE_NOOP("nuvaro::TSatAccountFields",
                       "%1 cannot begin or end with a space: a [balance] section of nuvaro.conf "
                       "would drop it.")},
    {EAccountTextFault::TooLong,
     QT_TRANSLATE_NOOP("nuvaro::TSatAccountFields",
                       "%1 takes at most %2 characters: the rest was cut off.")},
};

QByteArray Bytes(std::string_view Text) {
    return QByteArray(Text.data(), static_cast<qsizetype>(Text.size()));
}

}  // namespace

TSatAccountFields::TSatAccountFields(QWidget* Parent) : QGroupBox(Parent) {
    setObjectName(QStringLiteral("SatAccountFields"));
    Provider = Named(new QComboBox(this), "SatProvider");
    Provider->addItem(QString());
    for (const TSatProviderRow& Row : SatProviderRows) {
        QString Text = QString::fromUtf8(Row.Code.data(), static_cast<qsizetype>(Row.Code.size()));
        for (const auto& [Code, Name] : kProviderNames)
            if (Code == Row.Code)
                Text = QString::fromUtf8(Name) + QStringLiteral(" (") + Text + ')';
        Provider->addItem(Text, Bytes(Row.Code));
    }
    Login = Named(new QLineEdit(this), "SatLogin");
    Pass = Named(new QLineEdit(this), "SatPass");
    Pass->setEchoMode(QLineEdit::Password);
    for (QLineEdit* Edit : {Login, Pass}) {
        auto* Validator = new TAccountTextValidator(Edit);
        Edit->setValidator(Validator);
        connect(Validator, &TAccountTextValidator::Refused, this,
                [this, Edit](EAccountTextFault Refused) { SetProblem(Edit, Refused); });
    }
    ShowPass = Named(new QCheckBox(this), "ShowSatPass");
    connect(ShowPass, &QCheckBox::toggled, this, [this](bool Shown) {
        Pass->setEchoMode(Shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    ProviderLabel = Named(new QLabel(this), "SatProviderLabel");
    LoginLabel = Named(new QLabel(this), "SatLoginLabel");
    PassLabel = Named(new QLabel(this), "SatPassLabel");
    Problem = Named(new QLabel(this), "SatProblem");
    Problem->setStyleSheet(QStringLiteral("color: #b00000"));
    Problem->setWordWrap(true);
    Problem->hide();

    auto* PassRow = new QHBoxLayout;
    PassRow->addWidget(Pass);
    PassRow->addWidget(ShowPass);
    auto* Layout = new QFormLayout(this);
    Layout->addRow(ProviderLabel, Provider);
    Layout->addRow(LoginLabel, Login);
    Layout->addRow(PassLabel, PassRow);
    Layout->addRow(Problem);
    for (const auto& [Label, Field] : {std::pair<QLabel*, QWidget*>{ProviderLabel, Provider},
                                       {LoginLabel, Login},
                                       {PassLabel, Pass}})
        Label->setBuddy(Field);
    connect(Provider, &QComboBox::currentIndexChanged, this, &TSatAccountFields::FollowProvider);
    Retranslate();
    FollowProvider();
}

void TSatAccountFields::Retranslate() {
    setTitle(tr("Satellite provider's account"));
    ProviderLabel->setText(tr("Pro&vider:"));
    LoginLabel->setText(tr("Log&in:"));
    PassLabel->setText(tr("Pass&word:"));
    ShowPass->setText(tr("Sh&ow"));
    Provider->setAccessibleName(tr("Satellite provider"));
    Login->setAccessibleName(tr("Satellite login"));
    Pass->setAccessibleName(tr("Satellite password"));
    ShowPass->setAccessibleName(tr("Show the satellite password"));
    Provider->setItemText(kNoneItem, tr("None"));
    if (Provider->count() > kKnownItems)
        Provider->setItemText(
            kKnownItems,
            tr("\"%1\" (not a known code)")
                .arg(FromCodePage(Provider->itemData(kKnownItems).toByteArray().toStdString())));
    ShowProblem();
}

void TSatAccountFields::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::LanguageChange) Retranslate();
    QGroupBox::changeEvent(Event);
}

void TSatAccountFields::FollowProvider() {
    const bool Chosen = Provider->currentIndex() != kNoneItem;
    for (QWidget* Field : {static_cast<QWidget*>(Login), static_cast<QWidget*>(Pass),
                           static_cast<QWidget*>(ShowPass)})
        Field->setEnabled(Chosen);
}

void TSatAccountFields::SetAccount(const TSatAccount& Account) {
    while (Provider->count() > kKnownItems) Provider->removeItem(kKnownItems);
    int Item = kNoneItem;
    if (Account.Enabled) {
        Item = kKnownItems;
        for (int Known = kNoneItem + 1; Known < kKnownItems; ++Known)
            if (Provider->itemData(Known).toByteArray() == Bytes(Account.Provider)) Item = Known;
        if (Item == kKnownItems) Provider->addItem(QString(), Bytes(Account.Provider));
    }
    Provider->setCurrentIndex(Item);
    const std::pair<QLineEdit*, const std::string&> Texts[] = {{Login, Account.Login},
                                                               {Pass, Account.Pass}};
    for (const auto& [Edit, Value] : Texts) {
        // The account's own text stands as it was kept, whatever its length.
        const QString Text = FromCodePage(Value);
        qobject_cast<const TAccountTextValidator*>(Edit->validator())->Admit(Text);
        Edit->setText(Text);
    }
    SetSpeed = Account.SetSpeed;
    ShowPass->setChecked(false);
    ProblemField = nullptr;
    Fault = EAccountTextFault::None;
    Retranslate();
    FollowProvider();
}

TSatAccount TSatAccountFields::Account() const {
    if (Provider->currentIndex() == kNoneItem) return {};
    TSatAccount Account;
    Account.Enabled = true;
    Account.Provider = Provider->currentData().toByteArray().toStdString();
    Account.Login = ToCodePage(Login->text());
    Account.Pass = ToCodePage(Pass->text());
    Account.SetSpeed = SetSpeed;
    return Account;
}

bool TSatAccountFields::TextsKept() {
    if (Provider->currentIndex() == kNoneItem) return true;
    for (QLineEdit* Edit : {Login, Pass}) {
        std::string Encoded;
        const QString Text = Edit->text();
        const EAccountTextFault Found =
            SaveFault(Text.toStdU16String(), EncodeCodePage(Text, Encoded));
        if (Found == EAccountTextFault::None) continue;
        SetProblem(Edit, Found);
        Edit->setFocus();
        return false;
    }
    return true;
}

void TSatAccountFields::SetProblem(QLineEdit* Field, EAccountTextFault Found) {
    ProblemField = Field;
    Fault = Found;
    ShowProblem();
}

void TSatAccountFields::ShowProblem() {
    QString Text;
    if (ProblemField != nullptr) {
        const QString Field =
            ProblemField == Login ? tr("The satellite login") : tr("The satellite password");
        for (const auto& [Each, Said] : kFaultTexts)
            if (Each == Fault) Text = tr(Said).arg(Field);
        if (Fault == EAccountTextFault::TooLong) Text = Text.arg(kAccountTextLength);
    }
    Problem->setText(Text);
    Problem->setVisible(!Text.isEmpty());
}

}  // namespace nuvaro
