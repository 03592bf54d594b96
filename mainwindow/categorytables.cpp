/*
 * Holds what the category windows share: their tables, their year list and the step that asks
 * where a CSV goes. newCategoryTable fixes the columns from the captions, and fillCategoryTable
 * later replaces the rows under them. fillYearChoice rebuilds its list from scratch but carries
 * the user's choice over. Nothing is stored here between calls: the state lives in the widgets
 * passed in, and saveCsvAs leaves the writing to the function it is given.
 */
#include "mainwindow/categorytables.h"

#include "platform/controls/messagebox.h"
#include "platform/core/filenames.h"

#include <QComboBox>
#include <QDate>
#include <QFileDialog>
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
        // Cells beyond the table's columns are dropped. The table takes ownership of the new
        // items.
        for (int c = 0; c < rows[r].size() && c < table->columnCount(); ++c) {
            auto* cell = new QTableWidgetItem(rows[r][c]);
            // value() gives false past the end of right, so a short list leaves the remaining
            // columns aligned left.
            cell->setTextAlignment(Qt::AlignVCenter |
                                   (right.value(c) ? Qt::AlignRight : Qt::AlignLeft));
            table->setItem(r, c, cell);
        }
    }
    table->resizeColumnsToContents();
    // Sized to its contents the last column stops filling the table: stretched again.
    if (table->horizontalHeader()->stretchLastSection()) {
        table->horizontalHeader()->setStretchLastSection(false);
        table->horizontalHeader()->setStretchLastSection(true);
    }
}

// years must be ascending, since it is walked backwards to list the newest first. With 2021 and
// 2023 in years, 2025 as the current year and 2024 as first, the list becomes 2025, 2024, 2023,
// 2021.
void fillYearChoice(QComboBox* choice, const std::vector<int>& years, bool allYears, int first)
{
    // Both are read before clear(), which drops the current data with the entries. An empty box
    // means that no choice was made yet.
    const bool chosen = choice->count() > 0;
    const QVariant kept = choice->currentData();
    const int now = QDate::currentDate().year();
    choice->clear();
    for (auto it = years.rbegin(); it != years.rend(); ++it)
        if (*it <= now)
            choice->addItem(QString::number(*it), *it);
    for (const int year : {now, first})
        if (choice->findData(year) < 0) {
            int at = 0;
            while (at < choice->count() && choice->itemData(at).toInt() > year)
                ++at;
            choice->insertItem(at, QString::number(year), year);
        }
    if (allYears)
        choice->addItem(QStringLiteral("Tutti gli anni"), QVariant());
    // With allYears, a null kept value is "Tutti gli anni", found at count() - 1 because it is
    // added last. A kept year no longer listed gives -1 and falls back to first, which the loop
    // above put in the list.
    const int index = !chosen          ? choice->findData(first)
                      : kept.isValid() ? choice->findData(kept)
                                       : choice->count() - 1;
    choice->setCurrentIndex(index >= 0 ? index : choice->findData(first));
}

void saveCsvAs(QWidget* parent, const QString& title,
               const std::function<platform::Status(const QString& hostFile)>& save)
{
    QFileDialog dialog(parent, QStringLiteral("Salva CSV"),
                       platform::documentsFolder() + QLatin1Char('/') +
                           platform::fileNameFromText(title) + QStringLiteral(".csv"),
                       QStringLiteral("File CSV (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // Cancelling returns without calling save and without a message.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    if (const platform::Status saved = save(dialog.selectedFiles().constFirst()); !saved)
        platform::showError(parent, saved.error());
}

} // namespace mainwindow
