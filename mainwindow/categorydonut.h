#pragma once

#include "categories/categorysummary.h"

#include <QtCharts/QChartView>

namespace mainwindow
{

// A donut of the withdrawals by category: one slice each for the categories that took any, with
// their share in the legend; the palette's colours for the background and the text.
class CategoryDonut : public QChartView
{
    Q_OBJECT
public:
    explicit CategoryDonut(QWidget* parent);
    void setSummary(const categories::CategorySummary& summary);
    // The slices' labels as shown, in order.
    QStringList sliceLabels() const;
};

} // namespace mainwindow
