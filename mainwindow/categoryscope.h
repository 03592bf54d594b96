#pragma once

#include "categories/categorysummary.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace mainwindow
{

class MainWindow;

// What a window of the categories sums: the account in view, from the rows its grids show, or
// every shown account, hidden ones too when asked (the others read from their files); a year or
// every year; the movements of one category kept.
struct CategoryScope {
    bool allAccounts = false;
    bool withHidden = false;
    std::optional<int> year;
    std::optional<int> collect;
};

struct CategoryResult {
    std::unique_ptr<categories::CategorySummary> summary;
    QStringList notes;   // accounts left out and why, a mistake of the rules file
    QString accountName; // "c/c  4827" or "Tutti i conti"
};

// The rules in force (the delivered ones, with a note, when the file holds a mistake) summed over
// the scope.
CategoryResult summarizeCategories(MainWindow& window, const CategoryScope& scope);

// Brings a movement into view in the main window: selects its account when another is in view,
// then the first row of its ledger with that date, description and amount. False when it is not
// there (changed meanwhile).
bool showMovementInWindow(MainWindow& window, const categories::CategoryMovement& movement);

} // namespace mainwindow
