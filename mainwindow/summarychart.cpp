/*
 * Draws a ledger summary as paired bars for deposits and withdrawals, with the balance as a line
 * over them. The constructor makes the settings that last; setSummary discards the previous series
 * and axes and builds new ones from the summary's lines. Bars and line share the category axis,
 * but each has its own value axis, so a large balance does not flatten the bars.
 */
#include "mainwindow/summarychart.h"

#include "platform/core/displayformat.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>

namespace mainwindow
{

namespace
{

// A missing figure becomes a bar of height zero, because a bar set needs one value per category to
// stay in step with the labels.
double valueOr0(ledger::Figure f)
{
    return f.value_or(0.0);
}

// The label under a line's bars: the month's short name, or the year.
QString categoryOf(const ledger::SummaryLine& line)
{
    if (line.month == 0)
        return line.label;
    return platform::locale().standaloneMonthName(line.month, QLocale::ShortFormat);
}

// An axis from zero (or below, for a negative figure) to a little above the largest figure,
// in whole euro with the Italian grouping.
QValueAxis* valueAxis(double low, double high, const QString& title)
{
    auto* axis = new QValueAxis;
    // The range must have some width: with no figures, low and high are both 0 and the axis runs
    // from 0 to 1. With -50 and 200 it starts as -50 to 200, and applyNiceNumbers then rounds the
    // ends.
    axis->setRange(std::min(0.0, low), high > low ? high : low + 1.0);
    axis->setLabelFormat(QStringLiteral("%.0f"));
    axis->applyNiceNumbers();
    axis->setTitleText(title);
    return axis;
}

} // namespace

SummaryChart::SummaryChart(QWidget* parent) : QChartView(parent)
{
    setObjectName(QStringLiteral("graficoRiepilogo"));
    setRenderHint(QPainter::Antialiasing);
    chart()->setAnimationOptions(QChart::NoAnimation);
    chart()->setLocalizeNumbers(true);
    chart()->setLocale(platform::locale());
    chart()->legend()->setAlignment(Qt::AlignBottom);
    chart()->setMargins(QMargins(4, 4, 4, 4));
}

void SummaryChart::setSummary(const ledger::Summary& summary)
{
    QChart* c = chart();
    c->removeAllSeries();
    // removeAxis hands ownership back to the caller, so each axis is deleted here; removeAllSeries
    // has already deleted the series.
    for (QAbstractAxis* axis : c->axes())
        c->removeAxis(axis), delete axis;

    auto* deposits = new QBarSet(QStringLiteral("Versamenti"));
    deposits->setColor(QColor(0, 192, 0));
    auto* withdrawals = new QBarSet(QStringLiteral("Prelievi"));
    withdrawals->setColor(QColor(192, 0, 0));
    auto* balance = new QLineSeries;
    balance->setName(QStringLiteral("Saldo"));
    balance->setColor(QColor(0, 0, 192));
    QStringList categories;
    double low = 0, high = 0, balanceLow = 0, balanceHigh = 0;
    for (std::size_t i = 0; i < summary.lines.size(); ++i) {
        const ledger::SummaryLine& line = summary.lines[i];
        categories << categoryOf(line);
        *deposits << valueOr0(line.deposits);
        *withdrawals << valueOr0(line.withdrawals);
        low = std::min({low, valueOr0(line.deposits), valueOr0(line.withdrawals)});
        high = std::max({high, valueOr0(line.deposits), valueOr0(line.withdrawals)});
        // A missing balance adds no point, since a zero would draw a false drop. The x value is
        // the line's index, so later points stay over their own category.
        if (line.balance) {
            balance->append(double(i), *line.balance);
            balanceLow = std::min(balanceLow, *line.balance);
            balanceHigh = std::max(balanceHigh, *line.balance);
        }
    }
    auto* bars = new QBarSeries;
    bars->append(deposits);
    bars->append(withdrawals);
    // The series must belong to the chart before an axis can be attached to them.
    c->addSeries(bars);
    c->addSeries(balance);

    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    c->addAxis(categoryAxis, Qt::AlignBottom);
    bars->attachAxis(categoryAxis);
    balance->attachAxis(categoryAxis);
    QValueAxis* flowAxis = valueAxis(low, high, QStringLiteral("€ al mese"));
    // Without a chosen year the lines are not the months of one year, so the amounts are labelled
    // as yearly.
    if (!summary.year)
        flowAxis->setTitleText(QStringLiteral("€ all'anno"));
    c->addAxis(flowAxis, Qt::AlignLeft);
    bars->attachAxis(flowAxis);
    QValueAxis* balanceAxis = valueAxis(balanceLow, balanceHigh, QStringLiteral("Saldo €"));
    // The right axis takes the line's colour to show which series it measures.
    balanceAxis->setLinePenColor(balance->color());
    balanceAxis->setLabelsColor(balance->color());
    c->addAxis(balanceAxis, Qt::AlignRight);
    balance->attachAxis(balanceAxis);
}

} // namespace mainwindow
