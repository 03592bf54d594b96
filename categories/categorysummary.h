#pragma once

#include "categories/categorymatcher.h"
#include "ledger/compensatedsum.h"
#include "platform/core/result.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

namespace platform
{
class RecordSet;
}

namespace categories
{

// One category's movements in the period: the deposits and withdrawals it takes, in all and month
// by month, and how many movements. An amount without value counts as a movement and adds
// nothing.
struct CategoryFigures {
    QString category;
    ledger::CompensatedSum deposits;
    ledger::CompensatedSum withdrawals;
    std::array<ledger::CompensatedSum, 12> depositsByMonth;
    std::array<ledger::CompensatedSum, 12> withdrawalsByMonth;
    int movements = 0;
};

// A movement a rule marked "detraibile" took, for the year's list of deductible expenses.
struct DeductibleMovement {
    QDate date;
    QString description;
    double amount = 0;
    ledger::Ledger ledger = ledger::Ledger::Withdrawals;
    QString category;
    QString account;
};

// The movements of one or more accounts summed by category, in the order of the categories' first
// rules with "Senza categoria" last; a year, or every year (undated rows counted only then).
class CategorySummary
{
public:
    CategorySummary(QVector<CategoryRule> rules, std::optional<int> year);

    // Adds the two ledgers of an account as their record sets hold them (the window's), or as the
    // account file holds them (a program path; only read).
    platform::Status addLedgers(const platform::RecordSet* deposits,
                                const platform::RecordSet* withdrawals, const QString& account);
    platform::Status addAccountFile(const QString& programPath, const QString& account);

    // Every category of the rules, those that took nothing included, then "Senza categoria".
    const QVector<CategoryFigures>& figures() const { return figures_; }
    // Date order, then account and description.
    QVector<DeductibleMovement> deductible() const;
    const CategoryMatcher& matcher() const { return matcher_; }

private:
    void addLedger(const platform::RecordSet& rows, ledger::Ledger ledger, int dateField,
                   int descriptionField, int amountField, const QString& account);

    CategoryMatcher matcher_;
    std::optional<int> year_;
    QVector<CategoryFigures> figures_;
    QVector<DeductibleMovement> deductible_;
};

} // namespace categories
