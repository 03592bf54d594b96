#pragma once

#include <QStringList>
#include <QVector>
#include <vector>

class QTableWidget;
class QWidget;

namespace mainwindow
{

// A read-only table of the category windows: rows chosen whole, no editing, the header's captions,
// a name for a screen reader.
QTableWidget* newCategoryTable(QWidget* parent, const char* name, const QStringList& captions,
                               const QString& accessibleName);
// Fills a table with rows of texts; right: the columns aligned right (amounts, counts).
void fillCategoryTable(QTableWidget* table, const std::vector<QStringList>& rows,
                       const QVector<bool>& right);

} // namespace mainwindow
