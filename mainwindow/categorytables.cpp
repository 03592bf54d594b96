#include "mainwindow/categorytables.h"

#include <QHeaderView>
#include <QTableWidget>

namespace mainwindow
{

QTableWidget* newCategoryTable(QWidget* parent, const char* name, const QStringList& captions,
                               const QString& accessibleName)
{
    auto* table = new QTableWidget(0, int(captions.size()), parent);
    table->setObjectName(QLatin1String(name));
    table->setAccessibleName(accessibleName);
    table->setHorizontalHeaderLabels(captions);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

void fillCategoryTable(QTableWidget* table, const std::vector<QStringList>& rows,
                       const QVector<bool>& right)
{
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < rows[r].size() && c < table->columnCount(); ++c) {
            auto* cell = new QTableWidgetItem(rows[r][c]);
            cell->setTextAlignment(Qt::AlignVCenter |
                                   (right.value(c) ? Qt::AlignRight : Qt::AlignLeft));
            table->setItem(r, c, cell);
        }
    }
    table->resizeColumnsToContents();
}

} // namespace mainwindow
