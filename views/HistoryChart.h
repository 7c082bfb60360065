#pragma once

#include <QColor>
#include <QWidget>
#include <vector>

#include "views/ChartLayout.h"

namespace nuvaro {

// The bar chart of the history: per bar the uncompressed volume with the compressed one inside
// it, the economy above, sizes up the side, dates along the bottom, a legend on top. Colours come
// from the widget's palette and sizes are logical pixels, so dark themes and scaled screens draw
// it as they draw everything else. It takes the keyboard focus; Left and Right, Home and End
// choose a bar, whose figures become the tooltip and the accessible description.
class THistoryChart : public QWidget {
    Q_OBJECT

public:
    explicit THistoryChart(QWidget* Parent = nullptr);

    // The bars, oldest first; the newest one becomes the current bar.
    void SetBars(std::vector<THistoryDay> Bars, EChartPeriod Period);

    const std::vector<THistoryDay>& Bars() const { return ChartBars; }
    int CurrentBar() const { return Current; }
    void SetCurrentBar(int Index);
    // The figures of a bar, as the tooltip shows them.
    QString BarFigures(int Index) const;
    TChartLayout Layout() const;

    QColor UncompressedColor() const;
    QColor CompressedColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    void ShowCurrentFigures();

    std::vector<THistoryDay> ChartBars;
    EChartPeriod Period = EChartPeriod::Days;
    int Current = -1;
};

}  // namespace nuvaro
