/*
 * Draws a ledger summary as paired bars and a balance line over two value axes whose zeros share a
 * grid line. setSummary rebuilds every series and axis on each call: it collects the figures and
 * their extremes, lets addForecast widen the balance's range, gets both scales from alignedScales
 * and attaches the series. Colours come last, through followPalette and colourSeries, which also
 * run at construction and on a palette change, so they must work on a chart still without series.
 * balance_ and forecast_ point to series the chart owns and are reset whenever those are removed.
 */
#include "mainwindow/summarychart.h"

#include "platform/core/displayformat.h"

#include <QEvent>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

namespace mainwindow
{

namespace
{

// For bars and their range only: a missing balance must not pass through here, or the line would
// drop to zero instead of skipping the point.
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

// The smallest round step (1, 2, 2.5 or 5 times a power of ten, 1 at least) not below x. A step of
// 2.5 only from 25 up, so that whole-euro labels never round.
double roundStepAbove(double x)
{
    // Written as a negation so that NaN also ends here and never reaches log10. A range of nothing
    // but zeros gets step 1 this way.
    if (!(x > 1.0))
        return 1.0;
    // The power of ten at or below x. For 340 it is 100, and the candidates 100, 200 and 250 fall
    // short, so the step is 500; for 2.3 it is 1, 2.5 is passed over and the step is 5.
    const double base = std::pow(10.0, std::floor(std::log10(x)));
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (m == 2.5 && base < 10.0)
            continue;
        // The tiny tolerance keeps a quotient that rounding left a hair above a round step from
        // jumping to the next one.
        if (m * base >= x * (1.0 - 1e-12))
            return m * base;
    }
    return 10.0 * base;
}

QValueAxis* valueAxis(const AxisScale& scale, const QString& title)
{
    auto* axis = new QValueAxis;
    axis->setRange(scale.low, scale.high);
    // Ticks include both ends, so 7 intervals need 8 ticks.
    axis->setTickCount(scale.intervals + 1);
    axis->setMinorTickCount(0);
    axis->setLabelFormat(QStringLiteral("%.0f"));
    axis->setTitleText(title);
    return axis;
}

// One green serves both themes; red and blue have a lighter shade for the dark ground.
const QColor kDepositsColour(0, 170, 0);
const QColor kWithdrawalsLight(192, 0, 0);
const QColor kWithdrawalsDark(235, 80, 80);
const QColor kBalanceLight(0, 0, 192);
const QColor kBalanceDark(110, 170, 255);

} // namespace

bool stillToCome(const ledger::SummaryLine& line, const QDate& today)
{
    if (line.year == 0 && line.month == 0)
        return false;
    // The year decides first, then the month. With today in March 2024, April 2024 is still to
    // come and March is not; a whole-year line has month 0, so the current year counts as begun.
    if (line.year != today.year())
        return line.year > today.year();
    return line.month > today.month();
}

// Needs at least one range, since the largest step is taken from the list. Example: {0, 900} and
// {-200, 1500} end with 7 intervals, one below zero, and a shared step of 250, so both axes run
// from -250 to 1500.
std::vector<AxisScale> alignedScales(const std::vector<std::pair<double, double>>& ranges)
{
    std::vector<AxisScale> best;
    std::vector<AxisScale> bestShared;
    double bestWaste = std::numeric_limits<double>::infinity();
    double bestSharedWaste = bestWaste;
    // n intervals, k of them below zero: the choice that leaves the least empty room over all the
    // axes together (fewer lines among equals); and the same with one step for all the axes.
    for (int n = kFewestIntervals; n <= kMostIntervals; ++n) {
        for (int k = 0; k <= n; ++k) {
            std::vector<double> steps;
            std::vector<double> spans;
            for (const auto& [low, high] : ranges) {
                // Distances from zero, not below 0: a range of 300 to 900 gives 0 and 900, so zero
                // is inside the axis even when the figures stay away from it.
                const double below = std::max(0.0, -std::min(low, high));
                const double above = std::max(0.0, std::max(low, high));
                // A side with figures but no interval cannot be drawn. Leaving early makes steps
                // shorter than ranges, and the size check below then drops this n and k.
                if ((below > 0 && k == 0) || (above > 0 && k == n))
                    break;
                // One step has to cover both sides, so the larger need wins; the conditions on k
                // avoid dividing by zero where a side has no interval.
                steps.push_back(roundStepAbove(
                    std::max(k > 0 ? below / k : 0.0, k < n ? above / (n - k) : 0.0)));
                spans.push_back(below + above);
            }
            if (steps.size() != ranges.size())
                continue;
            // The largest step covers every range, as each already fits with its own step or a
            // smaller one.
            const double shared = *std::max_element(steps.begin(), steps.end());
            std::vector<AxisScale> scales;
            std::vector<AxisScale> sharedScales;
            double waste = 0;
            double sharedWaste = 0;
            bool sharedFills = true;
            for (std::size_t i = 0; i < steps.size(); ++i) {
                scales.push_back({-k * steps[i], (n - k) * steps[i], n});
                sharedScales.push_back({-k * shared, (n - k) * shared, n});
                // Axis length over the span of the figures, so a full axis counts 1 and a
                // half-empty one 2. The floor of 1 keeps an all-zero range from dividing by zero.
                waste += n * steps[i] / std::max(1.0, spans[i]);
                sharedWaste += n * shared / std::max(1.0, spans[i]);
                // An all-zero range does not stand in the way of sharing. With an axis 2500 long,
                // a span of 900 passes (2700) and one of 800 does not (2400).
                sharedFills = sharedFills && (spans[i] == 0 || 3 * spans[i] >= n * shared);
            }
            // The margin makes near-ties keep the earlier choice, hence the one with fewer
            // intervals.
            if (waste < bestWaste - 1e-9) {
                bestWaste = waste;
                best = std::move(scales);
            }
            if (sharedFills && sharedWaste < bestSharedWaste - 1e-9) {
                bestSharedWaste = sharedWaste;
                bestShared = std::move(sharedScales);
            }
        }
    }
    return bestShared.empty() ? best : bestShared;
}

SummaryChart::SummaryChart(QWidget* parent) : QChartView(parent)
{
    setObjectName(QStringLiteral("graficoRiepilogo"));
    setAccessibleName(QStringLiteral("Grafico del riepilogo"));
    setRenderHint(QPainter::Antialiasing);
    chart()->setAnimationOptions(QChart::NoAnimation);
    chart()->setLocalizeNumbers(true);
    chart()->setLocale(platform::locale());
    chart()->legend()->setAlignment(Qt::AlignBottom);
    chart()->setMargins(QMargins(4, 4, 4, 4));
    // changeEvent reports only later changes, so the first colours are set here.
    followPalette();
}

void SummaryChart::changeEvent(QEvent* event)
{
    QChartView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        followPalette();
}

// The light or the dark theme after the window's colour, the chart's ground the window's own; the
// theme recolours every series, so the series' own colours are put back after it.
void SummaryChart::followPalette()
{
    const QPalette p = palette();
    dark_ = p.color(QPalette::Window).lightness() < 128;
    const QChart::ChartTheme theme = dark_ ? QChart::ChartThemeDark : QChart::ChartThemeLight;
    if (chart()->theme() != theme)
        chart()->setTheme(theme);
    // The theme change above replaces brushes and label colours with its own, so these settings
    // have to follow it.
    chart()->setBackgroundBrush(p.color(QPalette::Window));
    chart()->setBackgroundRoundness(0);
    chart()->setTitleBrush(p.color(QPalette::WindowText));
    chart()->legend()->setLabelColor(p.color(QPalette::WindowText));
    setBackgroundBrush(p.color(QPalette::Window));
    for (QAbstractAxis* axis : chart()->axes()) {
        axis->setLabelsColor(p.color(QPalette::WindowText));
        axis->setTitleBrush(p.color(QPalette::WindowText));
    }
    // After the loop over the axes, which would otherwise paint the balance axis in the text
    // colour again.
    colourSeries();
}

void SummaryChart::colourSeries()
{
    for (QAbstractSeries* series : chart()->series()) {
        if (auto* bars = qobject_cast<QBarSeries*>(series)) {
            const QList<QBarSet*> sets = bars->barSets();
            // The colours go by position: setSummary appends the deposits first, then the
            // withdrawals.
            if (sets.size() == 2) {
                sets[0]->setColor(kDepositsColour);
                sets[0]->setBorderColor(kDepositsColour);
                sets[1]->setColor(dark_ ? kWithdrawalsDark : kWithdrawalsLight);
                sets[1]->setBorderColor(sets[1]->color());
            }
        }
    }
    // Null until the first setSummary, so the constructor's call ends here.
    if (!balance_)
        return;
    const QColor colour = dark_ ? kBalanceDark : kBalanceLight;
    QPen pen(colour);
    pen.setWidth(2);
    balance_->setPen(pen);
    balance_->setPointsVisible(true);
    if (forecast_) {
        // The balance line has its own copy of the pen, so only the forecast turns dashed.
        pen.setStyle(Qt::DashLine);
        forecast_->setPen(pen);
        forecast_->setPointsVisible(true);
    }
    for (QAbstractAxis* axis : balance_->attachedAxes()) {
        // The shared category axis is attached too and keeps the text colour; only the value axis
        // turns blue.
        if (axis->orientation() == Qt::Vertical) {
            axis->setLinePenColor(colour);
            axis->setLabelsColor(colour);
            axis->setTitleBrush(colour);
        }
    }
}

void SummaryChart::setSummary(const ledger::Summary& summary, const QDate& today,
                              const std::vector<QPointF>& forecast)
{
    QChart* c = chart();
    c->removeAllSeries();
    // removeAllSeries deletes the series, so both pointers would dangle from here on.
    balance_ = nullptr;
    forecast_ = nullptr;
    // removeAxis hands the axis back to the caller, hence the delete.
    for (QAbstractAxis* axis : c->axes())
        c->removeAxis(axis), delete axis;

    auto* deposits = new QBarSet(QStringLiteral("Versamenti"));
    auto* withdrawals = new QBarSet(QStringLiteral("Prelievi"));
    balance_ = new QLineSeries;
    const bool byMonth = summary.year.has_value();
    balance_->setName(byMonth ? QStringLiteral("Saldo a fine mese")
                              : QStringLiteral("Saldo a fine anno"));
    QStringList categories;
    // Starting from zero keeps low <= high and gives a summary without lines a valid range, drawn
    // as 0 to 4.
    double low = 0, high = 0, balanceLow = 0, balanceHigh = 0;
    bool futureLeftOut = false;
    for (std::size_t i = 0; i < summary.lines.size(); ++i) {
        const ledger::SummaryLine& line = summary.lines[i];
        categories << categoryOf(line);
        *deposits << valueOr0(line.deposits);
        *withdrawals << valueOr0(line.withdrawals);
        low = std::min({low, valueOr0(line.deposits), valueOr0(line.withdrawals)});
        high = std::max({high, valueOr0(line.deposits), valueOr0(line.withdrawals)});
        // The undated rows' line closes the years; after a year still to come it would draw the
        // balance of the rows to come.
        futureLeftOut = futureLeftOut || stillToCome(line, today);
        if (line.balance && !stillToCome(line, today) && !(line.year == 0 && futureLeftOut)) {
            // The x is the line's index, which is where the category axis centres its label; a
            // skipped line therefore leaves a gap in x and does not shift the later points.
            balance_->append(double(i), *line.balance);
            balanceLow = std::min(balanceLow, *line.balance);
            balanceHigh = std::max(balanceHigh, *line.balance);
        }
    }
    // Before the scales are chosen, so that the dashed line fits on the balance axis too.
    addForecast(forecast, &balanceLow, &balanceHigh);
    auto* bars = new QBarSeries;
    bars->append(deposits);
    bars->append(withdrawals);
    c->addSeries(bars);
    c->addSeries(balance_);
    if (forecast_)
        c->addSeries(forecast_);

    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    c->addAxis(categoryAxis, Qt::AlignBottom);
    bars->attachAxis(categoryAxis);
    balance_->attachAxis(categoryAxis);
    const std::vector<AxisScale> scales = alignedScales({{low, high}, {balanceLow, balanceHigh}});
    QValueAxis* flowAxis =
        valueAxis(scales[0], byMonth ? QStringLiteral("Movimenti del mese (€)")
                                     : QStringLiteral("Movimenti dell'anno (€)"));
    c->addAxis(flowAxis, Qt::AlignLeft);
    bars->attachAxis(flowAxis);
    QValueAxis* balanceAxis =
        valueAxis(scales[1], byMonth ? QStringLiteral("Saldo a fine mese (€)")
                                     : QStringLiteral("Saldo a fine anno (€)"));
    balanceAxis->setGridLineVisible(false); // the same lines as the left axis's
    c->addAxis(balanceAxis, Qt::AlignRight);
    balance_->attachAxis(balanceAxis);
    if (forecast_) {
        forecast_->attachAxis(categoryAxis);
        forecast_->attachAxis(balanceAxis);
    }
    // Only now are the new series and axes in place and attached; colourSeries finds the balance
    // axis through the attachment.
    followPalette();
    describe(summary, int(balance_->count()));
}

// The dashed line goes on from the balance line's last point, so the two read as one.
void SummaryChart::addForecast(const std::vector<QPointF>& forecast, double* low, double* high)
{
    if (forecast.empty())
        return;
    forecast_ = new QLineSeries;
    forecast_->setName(QStringLiteral("Saldo previsto con i ricorrenti"));
    // Joined only when the last balance point is not to the right of the first foreseen one,
    // otherwise the dashes would run backwards. Without balance points the forecast starts on its
    // own.
    if (balance_->count() > 0 && balance_->at(balance_->count() - 1).x() <= forecast.front().x())
        forecast_->append(balance_->at(balance_->count() - 1));
    for (const QPointF& point : forecast) {
        forecast_->append(point);
        *low = std::min(*low, point.y());
        *high = std::max(*high, point.y());
    }
}

// What a screen reader says of the picture; the figures themselves are in the table beside it.
void SummaryChart::describe(const ledger::Summary& summary, int points)
{
    const QString period = summary.year ? QStringLiteral("di ogni mese del %1").arg(*summary.year)
                                        : QStringLiteral("di ogni anno");
    QString line;
    // Counts the balance line alone: with a forecast and no balance, this says there is none and
    // the sentence on the dashed line still follows.
    if (points == 0)
        line = QStringLiteral("nessun saldo da mostrare");
    else if (points < int(summary.lines.size()))
        line = QStringLiteral("il saldo fino a oggi in una linea blu, sull'asse di destra");
    else
        line = QStringLiteral("il saldo in una linea blu, sull'asse di destra");
    setAccessibleDescription(
        QStringLiteral("Versamenti in verde e prelievi in rosso %1, sull'asse di sinistra; %2. "
                       "Le stesse cifre sono nella tabella del riepilogo.")
            .arg(period, line) +
        (forecast_ ? QStringLiteral(" Tratteggiato, il saldo previsto con i movimenti ricorrenti.")
                   : QString()));
}

} // namespace mainwindow
