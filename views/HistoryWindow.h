#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "history/Billing.h"
#include "views/ChartLayout.h"

class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace nuvaro {

class THistoryChart;

// The "Traffic history" window: the chart of the last 30 days or 12 calendar months, the totals
// of what it shows, the billing month against the monthly limit, the limit's settings and the
// CSV export. It is given its data and tells of limit changes; it reads no files itself.
class THistoryWindow : public QWidget {
    Q_OBJECT

public:
    // Asks where to save: (parent, caption, suggested path) -> the path, or empty for none.
    using TSaveFileChooser = std::function<QString(QWidget*, const QString&, const QString&)>;

    // The title before translation; --status names the window by it in every language.
    static constexpr const char* Title = QT_TR_NOOP("Traffic history");
    static constexpr int ShownDayCount = 30;
    static constexpr int ShownMonthCount = 12;

    explicit THistoryWindow(QWidget* Parent = nullptr);

    // All kept days, sorted by date, and the day that is today.
    void SetDays(std::vector<THistoryDay> Days, const TDate& Today);
    // Shows the limit without telling LimitChanged.
    void SetLimit(const TMonthlyLimit& Limit);
    TMonthlyLimit Limit() const { return CurrentLimit; }
    void SetPeriod(EChartPeriod Period);
    // Replaces the file dialog (tests pass a path).
    void SetSaveFileChooser(TSaveFileChooser Chooser);

    // Every day of the period the chart shows, days without traffic included: what the export
    // writes.
    std::vector<THistoryDay> ShownDays() const;
    THistoryChart* Chart() const { return ChartView; }

    // Asks for a path and writes ShownDays there as CSV; the outcome appears under the chart.
    void ExportCsv();

signals:
    void LimitChanged(nuvaro::TMonthlyLimit Limit);

protected:
    void changeEvent(QEvent* Event) override;

private:
    // Every text in the language now installed.
    void Retranslate();
    void Refresh();
    void ApplyLimit(const TMonthlyLimit& Limit);
    uint64_t LimitSizeBytes() const;

    std::vector<THistoryDay> AllDays;
    TDate Today{1970, 1, 1};
    TMonthlyLimit CurrentLimit;
    EChartPeriod Period = EChartPeriod::Days;
    TSaveFileChooser ChooseSaveFile;

    QRadioButton* DaysButton;
    QRadioButton* MonthsButton;
    THistoryChart* ChartView;
    QLabel* TotalsLabel;
    QLabel* ThisMonthLabel;
    QProgressBar* ThisMonthBar;
    QLabel* LeftTodayLabel;
    QGroupBox* LimitBox;
    QDoubleSpinBox* LimitSize;
    QSpinBox* LimitStartDay;
    QLabel* SizeLabel;
    QLabel* StartLabel;
    QPushButton* ExportButton;
    QPushButton* CloseButton;
    QLabel* ExportResult;
};

}  // namespace nuvaro
