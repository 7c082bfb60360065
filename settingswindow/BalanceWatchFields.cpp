#include "settingswindow/BalanceWatchFields.h"
#include "setup/Named.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>
#include <string>

#include "account/LowBalance.h"
#include "i18n/DecimalSeparator.h"
#include "prefs/ProgramSettings.h"

namespace nuvaro {

namespace {

// The field's text with a dot for its separator.
std::string WithDot(const QString& Text) {
    std::string Bytes = Text.toStdString();
    for (char& C : Bytes)
        if (C == DecimalSeparator() || C == ',') C = '.';
    return Bytes;
}

}  // namespace

TLowBalanceField::TLowBalanceField(QWidget* Parent) : QWidget(Parent) {
    Label = Named(new QLabel(this), "WarnBelowLabel");
    Edit = Named(new QLineEdit(this), "WarnBelow");
    Label->setBuddy(Edit);
    // What ParseBalanceThreshold reads, with either separator, and the steps on the way to it.
    Edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9]{0,14}([.,][0-9]{0,4})?")), Edit));
    Edit->setMaximumWidth(Edit->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 16);
    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Label);
    Layout->addWidget(Edit);
    Layout->addStretch();
    Retranslate();
}

void TLowBalanceField::SetThreshold(std::optional<int64_t> Threshold) {
    Edit->setText(Threshold
                      ? QString::fromStdString(BalanceThresholdText(*Threshold, DecimalSeparator()))
                      : QString());
}

std::optional<int64_t> TLowBalanceField::Threshold() const {
    return ParseBalanceThreshold(WithDot(Edit->text()));
}

bool TLowBalanceField::Usable() const {
    return Edit->text().isEmpty() || Threshold().has_value();
}

QString TLowBalanceField::ProblemText() const {
    return tr("The balance \"%1\" to be told of is no number: give one such as %2, or nothing.")
        .arg(Edit->text(), QString::fromStdString(BalanceThresholdText(25000, DecimalSeparator())));
}

void TLowBalanceField::Retranslate() {
    Label->setText(tr("Tell me when the balance &falls below"));
    Edit->setAccessibleName(tr("Tell me when the balance falls below"));
    Edit->setPlaceholderText(tr("never"));
}

TBalanceRefreshRow::TBalanceRefreshRow(QWidget* Parent) : QWidget(Parent) {
    Every = Named(new QCheckBox(this), "RefreshBalance");
    Count = Named(new QSpinBox(this), "RefreshMinutes");
    Count->setRange(1, TProgramSettings::kMaxBalanceRefreshMinutes);
    Unit = Named(new QLabel(this), "RefreshUnit");
    OverrideNote = Named(new QLabel(this), "RefreshOverride");
    OverrideNote->setWordWrap(true);
    OverrideNote->hide();
    connect(Every, &QCheckBox::toggled, Count, &QSpinBox::setEnabled);
    auto* Row = new QHBoxLayout;
    Row->addWidget(Every);
    Row->addWidget(Count);
    Row->addWidget(Unit);
    Row->addStretch();
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addLayout(Row);
    Layout->addWidget(OverrideNote);
    Retranslate();
}

void TBalanceRefreshRow::SetMinutes(int Minutes) {
    Every->setChecked(Minutes > 0);
    Count->setEnabled(Minutes > 0 && !OverrideMs);
    Count->setValue(Minutes > 0 ? Minutes : TProgramSettings::kDefaultBalanceRefreshMinutes);
}

int TBalanceRefreshRow::Minutes() const {
    return Every->isChecked() ? Count->value() : 0;
}

void TBalanceRefreshRow::SetOverridden(int Milliseconds) {
    OverrideMs = Milliseconds;
    Every->setEnabled(false);
    Count->setEnabled(false);
    OverrideNote->show();
    Retranslate();
}

void TBalanceRefreshRow::Retranslate() {
    Every->setText(tr("Refresh the balance &every"));
    Count->setAccessibleName(tr("Refresh the balance every … minutes"));
    Unit->setText(tr("minutes"));
    if (OverrideMs)
        OverrideNote->setText(
            *OverrideMs == 0
                ? tr("NUVARO_BALANCE_REFRESH_MS=0 is set: the balance is not refreshed.")
                : tr("NUVARO_BALANCE_REFRESH_MS=%1 is set: the balance is refreshed every %1 ms.")
                      .arg(*OverrideMs));
}

}  // namespace nuvaro
