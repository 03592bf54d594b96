#pragma once

#include "categories/categoryrules.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace mainwindow
{

// "Regola": the text looked for, its ledger, its category and whether it is deductible. OK only
// with a rule that can stand; the categories known are offered as the category.
class RuleEditor : public QDialog
{
    Q_OBJECT
public:
    RuleEditor(QWidget* parent, const categories::CategoryRule& rule,
               const QStringList& knownCategories);

    categories::CategoryRule rule() const;

    QLineEdit* textEdit = nullptr;
    QComboBox* ledgerChoice = nullptr;
    QComboBox* categoryChoice = nullptr;
    QCheckBox* deductibleBox = nullptr;

    void accept() override;
};

// Asks for a rule starting from the one given; nothing when the user gives up.
std::optional<categories::CategoryRule>
editRule(QWidget* parent, const categories::CategoryRule& rule, const QStringList& knownCategories);

} // namespace mainwindow
