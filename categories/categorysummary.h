#pragma once

#include "categories/categorymatcher.h"
#include "ledger/compensatedsum.h"
#include "platform/core/hundredthstotal.h"
#include "platform/core/result.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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

// One movement of a category: for the list a category opens and for the year's deductible
// expenses (the movements a rule marked "detraibile" took).
struct CategoryMovement {
    QDate date;
    QString description;
    double amount = 0;
    ledger::Ledger ledger = ledger::Ledger::Withdrawals;
    QString category;
    QString account;     // its caption
    QString accountFile; // its program path

    bool operator==(const CategoryMovement&) const = default;
};

// What one rule took in the period.
struct RuleFigures {
    int movements = 0;
    ledger::CompensatedSum amount; // deposits and withdrawals alike
};

// A description no rule takes, and how many movements hold it.
struct UncategorisedText {
    QString description;
    int movements = 0;
};

// The movements of one or more accounts summed by category, in the order of the categories' first
// rules with "Senza categoria" last; a year, or every year (undated rows counted only then).
//
// A summary of one account can follow its ledgers' edits (CategoryKeeper): a row written is taken
// out as it was and counted in as it is, which leaves every sum exactly what a fold of the rows
// gives while all the amounts are whole cents (exact()).
class CategorySummary
{
public:
    // collect: the index in figures() of a category whose movements are kept (movements()).
    CategorySummary(QVector<CategoryRule> rules, std::optional<int> year,
                    std::optional<int> collect = std::nullopt);

    // Adds the two ledgers of an account as their record sets hold them (the window's), or as the
    // account file holds them (a program path; only read).
    platform::Status addLedgers(const platform::RecordSet* deposits,
                                const platform::RecordSet* withdrawals, const QString& account);
    platform::Status addAccountFile(const QString& programPath, const QString& account);
    // The account file the next addLedgers call adds, for the movements kept.
    void setAccountFile(const QString& programPath) { accountFile_ = programPath; }
    // Adds another summary of the same rules, period and collected category (another account's),
    // kept by this one for its descriptions. The sums are those of one fold of both accounts'
    // rows, figure for figure, when both are exact(); to the last bit in all but freak cases
    // otherwise (as CompensatedSum adds sums).
    void addSummary(std::shared_ptr<const CategorySummary> part);
    // Whether every amount with a value counted is whole cents.
    bool exact() const { return amounts_.exact(); }

    // Every category of the rules, those that took nothing included, then "Senza categoria".
    const QVector<CategoryFigures>& figures() const { return figures_; }
    // Per rule, in the rules' order.
    const QVector<RuleFigures>& ruleFigures() const { return rules_; }
    // The descriptions no rule takes, the most frequent first (then in text order), at most n.
    QVector<UncategorisedText> uncategorised(int n) const;
    // The movements of the collected category, and the deductible ones: date order, then
    // account, description, ledger and amount (equal movements are interchangeable).
    QVector<CategoryMovement> movements() const;
    QVector<CategoryMovement> deductible() const;
    // Changes whenever the collected movements (and so the collected category's figures) do, and
    // differs between any two summaries: a window that shows them need not list them again
    // while it is the same.
    std::uint64_t collectedStamp() const { return collectedStamp_; }
    const CategoryMatcher& matcher() const { return matcher_; }
    // Every year a dated movement of the accounts added falls in, whatever the period.
    std::vector<int> years() const;
    // The year a window of the categories opens on, as "Riepilogo" does: today's year when its
    // movements fall in more than one month, else the latest earlier year with movements, else
    // today's year; never a year after today's.
    int openingYear(const QDate& today) const;

private:
    friend class CategoryKeeper;

    // A distinct description of one ledger, as the rows store it, with its rule.
    struct Text {
        int rule = -1;
        int movements = 0; // in the period
    };
    // The distinct descriptions of one ledger, open-addressed: a look-up per row touches one slot
    // and the text it names, not a chain of nodes.
    struct TextIndex {
        struct Slot {
            std::size_t hash = 0;
            int text = -1;
        };
        std::vector<Slot> cells;
        std::size_t used = 0;
    };
    // The index in texts_ of a description, classified when first met.
    int textOf(ledger::Ledger ledger, std::string_view utf8);

    // Where a ledger's cells stand in its rows.
    struct Fields {
        int date = -1;
        int description = -1; // -1: the ledger has none
        int amount = -1;
    };
    static platform::Result<Fields> fieldsOf(const platform::RecordSet* rows,
                                             ledger::Ledger ledger);
    // One row's cells as the sums take them.
    struct Row {
        std::int32_t day;
        int year;
        int month;
        int text;
        bool hasAmount;
        double amount;
    };
    // A row counted in (sign 1) or taken out (sign -1); description gives its text when a kept
    // movement needs it.
    template <typename Description>
    void count(const Row& row, ledger::Ledger ledger, int sign, const Description& description);
    void addLedger(const platform::RecordSet& rows, ledger::Ledger ledger, const Fields& fields);
    // A row as RecordSet::editsSince gives it, taken out or counted in.
    void countValues(const QVector<QVariant>& values, ledger::Ledger ledger, const Fields& fields,
                     int sign);

    CategoryMatcher matcher_;
    std::optional<int> year_;
    std::optional<int> collect_;
    QString accountFile_;
    QVector<CategoryFigures> figures_;
    QVector<RuleFigures> rules_;
    TextIndex textIndex_[2];
    std::vector<Text> texts_;
    std::vector<std::string> textBytes_;
    // By year, from 0: how many dated movements each month holds.
    std::vector<std::array<int, 12>> years_;
    QVector<CategoryMovement> collected_;
    QVector<CategoryMovement> deductible_;
    QString account_;                   // the caption of the account addLedgers adds
    platform::HundredthsTotal amounts_; // every amount with a value, for exact()
    std::uint64_t collectedStamp_;
    // The summaries added, whose descriptions uncategorised() reads with this one's.
    std::vector<std::shared_ptr<const CategorySummary>> parts_;
};

} // namespace categories
