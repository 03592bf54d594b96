#pragma once

#include "categories/categorysummary.h"

#include <QString>
#include <QVector>
#include <cstdint>
#include <memory>
#include <optional>

namespace platform
{
class RecordSet;
}

namespace categories
{

// The summary by category of the account in view, kept from one call to the next, so a window of
// the categories open beside the ledgers follows an edit without walking them again: while the
// rules, the period and the category collected are those of the last call, each record set is
// the one summed last and tells the rows it had rewritten or added since
// (RecordSet::editsSince), each such row is taken out as it was and counted in as it is, its
// description classified through the summary's own look-up of the texts it met. Anything else
// (other rules, another period, rows deleted, an undo, a re-read, an amount that is not whole
// cents) sums both ledgers again, so the summary is always the one a fold of the rows gives,
// figure for figure.
class CategoryKeeper
{
public:
    struct Scope {
        std::optional<int> year;
        std::optional<int> collect;
        bool operator==(const Scope&) const = default;
    };

    // The summary of the two record sets. It stays this keeper's: the next call may change it in
    // place, so it is read before then. Fails as CategorySummary::addLedgers does.
    platform::Result<std::shared_ptr<const CategorySummary>>
    summary(const QVector<CategoryRule>& rules, const Scope& scope,
            const platform::RecordSet* deposits, const platform::RecordSet* withdrawals,
            const QString& account, const QString& accountFile);
    // Lets go of what is kept; the next summary sums both ledgers.
    void forget();

private:
    struct Seen {
        std::uint64_t serial = 0;
        std::uint64_t changes = 0;
    };
    static Seen seenOf(const platform::RecordSet& rows);
    bool follow(const platform::RecordSet& rows, ledger::Ledger ledger, Seen& seen);

    std::shared_ptr<CategorySummary> kept_;
    QVector<CategoryRule> rules_;
    Scope scope_;
    QString account_;
    QString accountFile_;
    Seen seen_[2]; // deposits, withdrawals
};

} // namespace categories
