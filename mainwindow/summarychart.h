#pragma once

#include "ledger/monthlysummary.h"

#include <QtCharts/QChartView>

namespace mainwindow
{

// The summary drawn by Qt Charts: per line (a month, or a year) a green bar for the deposits and
// a red one for the withdrawals, and a blue line for the balance at its end on an axis of its own
// at the right. A figure without value draws no bar and leaves its point out of the line.
class SummaryChart : public QChartView
{
    Q_OBJECT
public:
    explicit SummaryChart(QWidget* parent = nullptr);

    void setSummary(const ledger::Summary& summary);
};

} // namespace mainwindow
