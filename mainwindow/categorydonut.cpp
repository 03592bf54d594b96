/*
 * Draws the withdrawals of a category summary as a ring, with each share written in the legend.
 * The constructor sets what does not depend on the figures, and setSummary replaces the series as
 * a whole at each call. sliceLabels reads the labels back from the chart itself, so it tells what
 * was last drawn.
 */
#include "mainwindow/categorydonut.h"

#include "platform/core/displayformat.h"

#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>

namespace mainwindow
{

CategoryDonut::CategoryDonut(QWidget* parent) : QChartView(parent)
{
    setObjectName(QStringLiteral("graficoCategorie"));
    setAccessibleName(QStringLiteral("Grafico dei prelievi per categoria"));
    setRenderHint(QPainter::Antialiasing);
    chart()->setAnimationOptions(QChart::NoAnimation);
    chart()->legend()->setAlignment(Qt::AlignRight);
    chart()->setMargins(QMargins(4, 4, 4, 4));
    chart()->setTitle(QStringLiteral("Prelievi per categoria"));
}

void CategoryDonut::setSummary(const categories::CategorySummary& summary)
{
    QChart* c = chart();
    // The chart deletes its old series here, so no pointer to a slice may be kept across calls.
    c->removeAllSeries();
    c->setBackgroundBrush(palette().base());
    c->setTitleBrush(palette().text());
    c->legend()->setLabelColor(palette().text().color());
    auto* series = new QPieSeries;
    series->setHoleSize(0.45);
    // The whole is summed first because every label needs it. Empty and negative figures count as
    // zero: with 300, 100 and -50 the whole is 400, the labels say 75 and 25 per cent, and the
    // third category gets no slice.
    double whole = 0;
    for (const categories::CategoryFigures& f : summary.figures())
        whole += std::max(0.0, f.withdrawals.value().value_or(0.0));
    for (const categories::CategoryFigures& f : summary.figures()) {
        const double amount = f.withdrawals.value().value_or(0.0);
        if (amount <= 0 || whole <= 0)
            continue;
        const QString label = QStringLiteral("%1 (%2 %)")
                                  .arg(f.category, platform::formatNumber(100.0 * amount / whole,
                                                                          QStringLiteral("0.0")));
        series->append(label, amount);
    }
    // The chart takes ownership of the series, which may be empty.
    c->addSeries(series);
    c->legend()->setVisible(true);
}

QStringList CategoryDonut::sliceLabels() const
{
    QStringList labels;
    for (QAbstractSeries* s : chart()->series())
        if (auto* pie = qobject_cast<QPieSeries*>(s))
            for (const QPieSlice* slice : pie->slices())
                labels << slice->label();
    return labels;
}

} // namespace mainwindow
