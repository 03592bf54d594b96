#pragma once

#include "platform/core/result.h"

#include <QStringList>
#include <QVector>
#include <functional>
#include <vector>

class QComboBox;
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

// The years with movements up to this one, newest first, this year always; with allYears
// "Tutti gli anni" last. The choice already made stays; at first, first (a year) is chosen.
void fillYearChoice(QComboBox* choice, const std::vector<int>& years, bool allYears, int first);

// Asks where to save a CSV file, proposing title as its name in the documents folder, and saves
// it with save; a failure is shown.
void saveCsvAs(QWidget* parent, const QString& title,
               const std::function<platform::Status(const QString& hostFile)>& save);

} // namespace mainwindow
