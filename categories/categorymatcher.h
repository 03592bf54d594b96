#pragma once

#include "categories/categoryrules.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace categories
{

// A description as the rules read it: case and accents aside (as "Cerca" folds them), every run
// of blanks one blank, no blanks at either end.
QString foldedDescription(const QString& text);

// The rule that takes a movement: the first, in order, that applies to its ledger and whose text
// stands in the description from the start of a word to the end of a word, folded alike (so "GAS"
// takes "BOLLETTA GAS NATURALE" but not "GASOLIO", and "F24" takes "DELEGA F24/ACCONTO").
//
// Descriptions repeat: each distinct text is classified once and remembered, so a ledger of a
// million rows costs a look-up per row.
class CategoryMatcher
{
public:
    explicit CategoryMatcher(QVector<CategoryRule> rules);

    const QVector<CategoryRule>& rules() const { return rules_; }
    // The index of the rule that takes the movement, or -1 when none does.
    int ruleFor(ledger::Ledger ledger, const QString& description);
    // The categories in the order of their first rule, without repeats.
    const QStringList& categories() const { return categories_; }
    // The index in categories() of a rule's category.
    int categoryOfRule(int rule) const { return rule < 0 ? -1 : ruleCategory_[rule]; }

private:
public:
    // The rule of a text already folded, without remembering it.
    int classify(ledger::Ledger ledger, const QString& folded) const;

private:
    QVector<CategoryRule> rules_;
    QStringList foldedTexts_;
    QStringList categories_;
    QVector<int> ruleCategory_;
    // The rules by the first word of their folded text, in rule order: a description is looked up
    // word by word instead of every rule searched in it. Rules whose text does not start with a
    // letter or digit are searched in each description.
    QHash<QString, QVector<int>> byFirstWord_;
    QVector<int> searched_;
    QHash<QString, int> seen_[2];
};

} // namespace categories
