#pragma once

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QRectF>
#include <QString>
#include <vector>

#include "history/HistoryDay.h"
#include "views/SizeText.h"

namespace nuvaro {

// What one bar of the chart stands for: a day or a calendar month.
enum class EChartPeriod { Days, Months };

// A text and where it goes; Vertical texts run upwards, their Rect is the rotated one's.
struct TChartText {
    QString Text;
    QRectF Rect;
    bool Vertical = false;
};

struct TChartBar {
    QRectF Slot;          // the bar's column, from the plot's top to its bottom
    QRectF Uncompressed;  // the whole bar
    QRectF Compressed;    // drawn inside it: what remains after the saving
    TChartText Economy;   // empty for a bar without traffic
};

// Where everything of the chart goes, in logical pixels, computed apart from painting so that
// tests can read the texts and places.
struct TChartLayout {
    QRectF Plot;
    TSizeUnit Unit;
    std::vector<TChartText> YLabels;
    std::vector<qreal> GridLines;  // y of each labelled value
    std::vector<TChartText> XLabels;
    std::vector<TChartBar> Bars;
    std::vector<QRectF> LegendSwatches;  // uncompressed, compressed
    std::vector<TChartText> Legend;

    // The bar whose column holds Point, or -1.
    int BarAt(QPointF Point) const;
};

class TChartTexts {
    Q_DECLARE_TR_FUNCTIONS(TChartTexts)

public:
    static QString UncompressedLegend() { return tr("Uncompressed"); }
    static QString CompressedLegend() { return tr("Compressed (in + out)"); }
    // The date under a bar.
    static QString AxisDate(const TDate& Date, EChartPeriod Period, bool First);
    // The bar's period in full: "Tuesday, 12 March 2024", "March 2024".
    static QString FullDate(const TDate& Date, EChartPeriod Period);
    // The economy above a bar: "75 %".
    static QString BarEconomy(double Percent);
};

TChartLayout LayOutChart(const std::vector<THistoryDay>& Bars, EChartPeriod Period,
                         const QRectF& Area, const QFontMetricsF& Metrics);

}  // namespace nuvaro
