/*
 * Shows traffic history and the monthly limit, and lets the user edit the limit and export days.
 * Everything displayed follows from four members, AllDays, Today, CurrentLimit and Period: a
 * setter stores its value and calls Refresh, which recomputes the totals, chart, limit bar and
 * labels. Limit edits by the user go through ApplyLimit, which also emits LimitChanged, whereas
 * SetLimit blocks the controls' signals so that the owner's value is not sent back to it. The
 * constructor sets the controls' starting values, then connects them, and ends in Retranslate,
 * which fills in the texts and runs the first Refresh.
 */
#include "views/HistoryWindow.h"

#include <QDate>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "history/DailyBudget.h"
#include "history/History.h"
#include "history/HistoryCsv.h"
#include "views/HistoryChart.h"
#include "views/LimitTexts.h"
#include "views/SizeText.h"

namespace nuvaro {

namespace {

constexpr uint64_t GiB = uint64_t{1} << 30;
constexpr double DefaultLimitGiB = 10;
// Steps of the limit bar: a quarter of the limit is 250.
constexpr int PerMille = 1000;

QString DefaultSaveFileChooser(QWidget* Parent, const QString& Caption, const QString& Suggested) {
    return QFileDialog::getSaveFileName(Parent, Caption, Suggested,
                                        THistoryWindow::tr("CSV files (*.csv)"));
}

// Returns the widget with its own type, so that a member can be created and named within the
// initializer list.
template <typename T>
T* Named(T* Widget, const char* Name) {
    Widget->setObjectName(QLatin1String(Name));
    return Widget;
}

}  // namespace

// The widgets are created without a parent; adding them to the layouts of this window and of
// LimitBox makes Qt reparent them, and they are destroyed with the window.
THistoryWindow::THistoryWindow(QWidget* Parent)
    : QWidget(Parent, Qt::Window),
      ChooseSaveFile(DefaultSaveFileChooser),
      DaysButton(Named(new QRadioButton, "DaysButton")),
      MonthsButton(Named(new QRadioButton, "MonthsButton")),
      ChartView(Named(new THistoryChart, "Chart")),
      TotalsLabel(Named(new QLabel, "TotalsLabel")),
      ThisMonthLabel(Named(new QLabel, "ThisMonthLabel")),
      ThisMonthBar(Named(new QProgressBar, "ThisMonthBar")),
      LeftTodayLabel(Named(new QLabel, "LeftTodayLabel")),
      LimitBox(Named(new QGroupBox, "LimitBox")),
      LimitSize(Named(new QDoubleSpinBox, "LimitSize")),
      LimitStartDay(Named(new QSpinBox, "LimitStartDay")),
      SizeLabel(Named(new QLabel, "SizeLabel")),
      StartLabel(Named(new QLabel, "StartLabel")),
      ExportButton(Named(new QPushButton, "ExportButton")),
      CloseButton(Named(new QPushButton, "CloseButton")),
      ExportResult(Named(new QLabel, "ExportResult")) {
    setObjectName(QStringLiteral("TrafficHistoryWindow"));

    auto* Periods = new QHBoxLayout;
    Periods->addWidget(DaysButton);
    Periods->addWidget(MonthsButton);
    Periods->addStretch();
    // Agrees with the initial Period and comes before the connections, so it triggers no
    // SetPeriod.
    DaysButton->setChecked(true);

    TotalsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ThisMonthBar->setRange(0, PerMille);
    ThisMonthBar->setTextVisible(false);
    auto* ThisMonth = new QHBoxLayout;
    ThisMonth->addWidget(ThisMonthLabel);
    ThisMonth->addWidget(ThisMonthBar, 1);

    // Unchecking a checkable group box disables what is inside it, so the user can edit size and
    // start day only while a limit is on.
    LimitBox->setCheckable(true);
    LimitBox->setChecked(false);
    // The minimum is above zero because a limit of 0 bytes stands for no limit.
    LimitSize->setRange(0.1, 1'000'000);
    LimitSize->setDecimals(1);
    // Merely a proposal while the box is unchecked; checking the box turns it into the limit.
    LimitSize->setValue(DefaultLimitGiB);
    LimitStartDay->setRange(1, 31);
    SizeLabel->setBuddy(LimitSize);
    StartLabel->setBuddy(LimitStartDay);
    auto* LimitRow = new QHBoxLayout(LimitBox);
    LimitRow->addWidget(SizeLabel);
    LimitRow->addWidget(LimitSize);
    LimitRow->addSpacing(12);
    LimitRow->addWidget(StartLabel);
    LimitRow->addWidget(LimitStartDay);
    LimitRow->addStretch();

    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(ExportResult, 1);
    Buttons->addWidget(ExportButton);
    Buttons->addWidget(CloseButton);

    auto* Column = new QVBoxLayout(this);
    Column->addLayout(Periods);
    Column->addWidget(ChartView, 1);
    Column->addWidget(TotalsLabel);
    Column->addLayout(ThisMonth);
    Column->addWidget(LeftTodayLabel);
    Column->addWidget(LimitBox);
    Column->addLayout(Buttons);

    // Each call puts its second widget right after its first, so the chain has to be built in this
    // order.
    setTabOrder(DaysButton, MonthsButton);
    setTabOrder(MonthsButton, ChartView);
    setTabOrder(ChartView, LimitBox);
    setTabOrder(LimitBox, LimitSize);
    setTabOrder(LimitSize, LimitStartDay);
    setTabOrder(LimitStartDay, ExportButton);
    setTabOrder(ExportButton, CloseButton);

    // The two radio buttons exclude each other, so choosing months switches DaysButton off and
    // arrives here as On being false. One connection serves both.
    connect(DaysButton, &QRadioButton::toggled, this,
            [this](bool On) { SetPeriod(On ? EChartPeriod::Days : EChartPeriod::Months); });
    // Each control changes its own part only: a limit given in bytes keeps them until the user
    // edits the size, which has a tenth of a GB for its step.
    connect(LimitBox, &QGroupBox::toggled, this, [this](bool On) {
        // Switching the limit off keeps the start day; the size box keeps its value too, and
        // switching on again reads the limit from it.
        ApplyLimit({On ? LimitSizeBytes() : 0, CurrentLimit.StartDay});
    });
    connect(LimitSize, &QDoubleSpinBox::valueChanged, this, [this] {
        ApplyLimit({LimitSizeBytes(), CurrentLimit.StartDay});
    });
    connect(LimitStartDay, &QSpinBox::valueChanged, this, [this](int Day) {
        ApplyLimit({CurrentLimit.Bytes, Day});
    });
    connect(ExportButton, &QPushButton::clicked, this, &THistoryWindow::ExportCsv);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &QWidget::close);
    // Must come last: it writes to the widgets, and its Refresh reads the limit and period.
    Retranslate();
}

void THistoryWindow::Retranslate() {
    setWindowTitle(tr(Title));
    DaysButton->setText(tr("Last &30 days"));
    MonthsButton->setText(tr("Last 12 &months"));
    ThisMonthBar->setAccessibleName(tr("This month's share of the limit"));
    LimitBox->setTitle(tr("Monthly &limit"));
    LimitSize->setSuffix(QLatin1Char(' ') + TSizeText::UnitFor(GiB).Name);
    SizeLabel->setText(tr("Compressed traffic &up to"));
    StartLabel->setText(tr("billing month &starts on day"));
    ExportButton->setText(tr("&Export CSV…"));
    CloseButton->setText(tr("&Close"));
    // The totals and limit labels are composed from figures and translated text, so a new language
    // means composing them again.
    Refresh();
}

void THistoryWindow::changeEvent(QEvent* Event) {
    // Qt sends this event when a translator is installed or removed.
    if (Event->type() == QEvent::LanguageChange) Retranslate();
    QWidget::changeEvent(Event);
}

void THistoryWindow::SetDays(std::vector<THistoryDay> Days, const TDate& NewToday) {
    AllDays = std::move(Days);
    Today = NewToday;
    Refresh();
}

void THistoryWindow::SetLimit(const TMonthlyLimit& Limit) {
    CurrentLimit = Limit;
    // The blockers last until the function returns. Without them the setters below would run the
    // handlers, and ApplyLimit would replace the exact limit with the size box's rounded one and
    // emit LimitChanged.
    const QSignalBlocker BoxQuiet(LimitBox);
    const QSignalBlocker SizeQuiet(LimitSize);
    const QSignalBlocker DayQuiet(LimitStartDay);
    LimitBox->setChecked(Limit.Bytes != 0);
    if (Limit.Bytes != 0) {
        // The box rounds to one decimal, so 5,000,000,000 bytes show as 4.7, while CurrentLimit
        // keeps the exact count.
        LimitSize->setValue(static_cast<double>(Limit.Bytes) / static_cast<double>(GiB));
    }
    LimitStartDay->setValue(Limit.StartDay);
    Refresh();
}

void THistoryWindow::SetPeriod(EChartPeriod NewPeriod) {
    Period = NewPeriod;
    // Otherwise DaysButton's toggled signal would call back into SetPeriod.
    const QSignalBlocker DaysQuiet(DaysButton);
    const QSignalBlocker MonthsQuiet(MonthsButton);
    DaysButton->setChecked(Period == EChartPeriod::Days);
    MonthsButton->setChecked(Period == EChartPeriod::Months);
    Refresh();
}

void THistoryWindow::SetSaveFileChooser(TSaveFileChooser Chooser) {
    ChooseSaveFile = std::move(Chooser);
}

std::vector<THistoryDay> THistoryWindow::ShownDays() const {
    if (Period == EChartPeriod::Days) return LastDays(AllDays, Today, ShownDayCount);
    // Called without days, for its dates alone: the export starts at the Date of the first month's
    // bar. The + 1 below counts both end days.
    const TDate First = LastMonths({}, Today, ShownMonthCount).front().Date;
    return LastDays(AllDays, Today, DaysFromTo(First, Today) + 1);
}

void THistoryWindow::ExportCsv() {
    const QString Suggested = QDir::home().filePath(
        tr("nuvaro-history-%1.csv")
            .arg(QDate(Today.Year, Today.Month, Today.Day).toString(Qt::ISODate)));
    const QString Path = ChooseSaveFile(this, tr("Export CSV"), Suggested);
    // An empty path means the user cancelled; the result of an earlier export stays on display.
    if (Path.isEmpty()) return;
    const std::vector<THistoryDay> Days = ShownDays();
    const std::string Csv = HistoryCsv(Days);
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed open,
    // write or commit leaves an existing file as it was. The length comparison turns a short write
    // into a failure.
    QSaveFile File(Path);
    const bool Saved = File.open(QIODevice::WriteOnly) &&
                       File.write(Csv.data(), static_cast<qint64>(Csv.size())) ==
                           static_cast<qint64>(Csv.size()) &&
                       File.commit();
    const QString Shown = QDir::toNativeSeparators(Path);
    // The path goes in last, so that a sequence such as %1 in a file name is not replaced by the
    // day count.
    ExportResult->setText(Saved ? tr("Saved %1 days to %2").arg(Days.size()).arg(Shown)
                                : tr("Could not save %1: %2").arg(Shown, File.errorString()));
}

void THistoryWindow::Refresh() {
    const std::vector<THistoryDay> Bars = Period == EChartPeriod::Days
                                              ? LastDays(AllDays, Today, ShownDayCount)
                                              : LastMonths(AllDays, Today, ShownMonthCount);
    // The economy is taken from the summed volumes, not averaged over the bars, so busy days weigh
    // more than quiet ones.
    THistoryDay Sum;
    for (const THistoryDay& Bar : Bars) AddSums(Sum, Bar);
    const uint64_t Compressed = CompressedOf(Sum);
    TotalsLabel->setText(
        tr("Shown: %1 uncompressed, %2 compressed, %3 saved, economy %4")
            .arg(TSizeText::Size(Sum.Uncompressed), TSizeText::Size(Compressed),
                 TSizeText::SignedSize(Sum.Uncompressed, Compressed),
                 TSizeText::Economy(EconomyPercent(Compressed, Sum.Uncompressed))));
    ChartView->SetBars(Bars, Period);

    // The billing month is measured on AllDays, whatever the chart shows, and so does not change
    // with Period.
    const TPeriod BillingMonth = BillingMonthOf(Today, CurrentLimit.StartDay);
    const uint64_t MonthVolume = CompressedVolume(AllDays, BillingMonth);
    ThisMonthLabel->setText(TLimitTexts::ThisMonth(MonthVolume, CurrentLimit));
    ThisMonthBar->setVisible(CurrentLimit.Bytes != 0);
    // Also keeps the division below from a divisor of zero.
    if (CurrentLimit.Bytes != 0) {
        const double Share =
            static_cast<double>(MonthVolume) / static_cast<double>(CurrentLimit.Bytes);
        // Capped because QProgressBar ignores values outside its range: at 12 GB of 10 GB it would
        // keep its previous value, whereas the cap gives 1000, a full bar.
        ThisMonthBar->setValue(static_cast<int>(std::min(Share, 1.0) * PerMille));
    }
    const std::optional<uint64_t> Left = LeftToday(CurrentLimit, AllDays, Today);
    // No value means there is nothing to say about today; a value of 0 is still shown.
    LeftTodayLabel->setVisible(Left.has_value());
    if (Left) LeftTodayLabel->setText(TLimitTexts::LeftToday(*Left));
}

uint64_t THistoryWindow::LimitSizeBytes() const {
    // Rounds to the nearest byte: 0.1 gives 107,374,182. The box's maximum of 1,000,000 is about
    // 1.07e15 bytes, well within the range of llround's result.
    return static_cast<uint64_t>(std::llround(LimitSize->value() * static_cast<double>(GiB)));
}

void THistoryWindow::ApplyLimit(const TMonthlyLimit& Limit) {
    // An unchanged limit is neither redrawn nor announced.
    if (Limit == CurrentLimit) return;
    CurrentLimit = Limit;
    Refresh();
    // Emitted last, so that a listener calling Limit() finds the new value and an up-to-date
    // window.
    emit LimitChanged(CurrentLimit);
}

}  // namespace nuvaro
