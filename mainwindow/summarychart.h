#pragma once

#include "ledger/monthlysummary.h"

#include <QDate>
#include <QPointF>
#include <QtCharts/QChartView>
#include <vector>

class QLineSeries;

namespace mainwindow
{

// The range and the number of intervals between the grid lines of one value axis.
struct AxisScale {
    double low = 0;
    double high = 1;
    int intervals = 1;
};

// Whether the month (or the year) of a line is after today's; the undated rows' line never is.
bool stillToCome(const ledger::SummaryLine& line, const QDate& today);

// Scales for several value axes drawn over one plot: each covers its range (low <= high, taken
// with 0 inside), all have the same number of intervals (kFewestIntervals to kMostIntervals) of a
// round step (1, 2, 2.5 or 5 times a power of ten, at least 1 euro) and their zero on the same
// grid line, so a bar and a point of the line stand above that line exactly when their figures
// are above zero. When one step lets every range fill a third of its axis at least, all the axes
// take that step and read alike; else each its own. Of the scales that do, those that leave the
// least room empty.
inline constexpr int kFewestIntervals = 4;
inline constexpr int kMostIntervals = 8;
std::vector<AxisScale> alignedScales(const std::vector<std::pair<double, double>>& ranges);

// The summary drawn by Qt Charts: per line (a month, or a year) a green bar for the deposits and
// a red one for the withdrawals against the left axis ("Movimenti del mese (€)"), and the balance
// at the line's end as a blue line against the right axis ("Saldo a fine mese (€)"). Two axes
// because a balance can be many times a month's movements: on one axis the bars would shrink to
// slivers. Both axes share their zero and their grid lines, take one scale when the figures are
// alike (alignedScales), and each is coloured and titled after what it holds. The line stops at
// today: a month (or a year) after today's has no point. A figure without value draws no bar and
// leaves its point out of the line. Its colours follow the widget's palette, light or dark.
class SummaryChart : public QChartView
{
    Q_OBJECT
public:
    explicit SummaryChart(QWidget* parent = nullptr);

    // forecast: the balance foreseen with the planned movements, as (line index, euro) points in
    // order, drawn dashed on the balance's axis from the line's last point on; none draws
    // nothing.
    void setSummary(const ledger::Summary& summary, const QDate& today,
                    const std::vector<QPointF>& forecast = {});

    QLineSeries* balanceLine() const { return balance_; }
    // The dashed part; null without a forecast.
    QLineSeries* forecastLine() const { return forecast_; }
    bool darkTheme() const { return dark_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void followPalette();
    void colourSeries();
    void describe(const ledger::Summary& summary, int points);

    void addForecast(const std::vector<QPointF>& forecast, double* low, double* high);

    QLineSeries* balance_ = nullptr;
    QLineSeries* forecast_ = nullptr;
    bool dark_ = false;
};

} // namespace mainwindow
