/*
 * Keeps one summary and patches it with the rows edited since the last call, or builds it anew.
 * Each ledger has a mark of serial and change count: summary() checks that the request matches the
 * kept one, then follow() replays the edits after each mark. If either ledger can't be followed,
 * everything is summed again.
 */
#include "categories/categorykeeper.h"

#include "platform/data/recordset.h"

namespace categories
{

CategoryKeeper::Seen CategoryKeeper::seenOf(const platform::RecordSet& rows)
{
    return {rows.serial(), rows.changeCount()};
}

bool CategoryKeeper::follow(const platform::RecordSet& rows, ledger::Ledger ledger, Seen& seen)
{
    if (seen.serial != rows.serial())
        return false;
    const auto edits = rows.editsSince(seen.changes);
    if (!edits)
        return false;
    const auto fields = CategorySummary::fieldsOf(&rows, ledger);
    if (!fields)
        return false;
    for (const platform::RecordSet::RowEdit& edit : *edits) {
        // A row changed from 10.00 to 12.50 is taken out with -1 and counted in with 1, moving the
        // sum by 2.50; an added row has no before.
        if (edit.before)
            kept_->countValues(*edit.before, ledger, fields.value(), -1);
        if (edit.after)
            kept_->countValues(*edit.after, ledger, fields.value(), 1);
    }
    // The mark moves only once every edit is counted, so none is counted twice.
    seen = seenOf(rows);
    return true;
}

platform::Result<std::shared_ptr<const CategorySummary>>
CategoryKeeper::summary(const QVector<CategoryRule>& rules, const Scope& scope,
                        const platform::RecordSet* deposits, const platform::RecordSet* withdrawals,
                        const QString& account, const QString& accountFile)
{
    // Each ledger's edits are followed only while the summary is exact before and after them: a
    // sum of amounts that are not all whole cents depends on the order of the additions.
    const bool followed =
        kept_ && deposits && withdrawals && kept_->exact() && rules == rules_ && scope == scope_ &&
        account == account_ && accountFile == accountFile_ &&
        seen_[0].serial == deposits->serial() && seen_[1].serial == withdrawals->serial() &&
        follow(*deposits, ledger::Ledger::Deposits, seen_[0]) &&
        follow(*withdrawals, ledger::Ledger::Withdrawals, seen_[1]) && kept_->exact();
    if (followed)
        return std::shared_ptr<const CategorySummary>(kept_);
    // The deposits may already be patched when the withdrawals fail to follow, so the half-changed
    // summary is dropped. A failed addLedgers then leaves nothing kept.
    forget();
    auto made = std::make_shared<CategorySummary>(rules, scope.year, scope.collect);
    made->setAccountFile(accountFile);
    if (auto added = made->addLedgers(deposits, withdrawals, account); !added)
        return added.error();
    kept_ = std::move(made);
    rules_ = rules;
    scope_ = scope;
    account_ = account;
    accountFile_ = accountFile;
    // Both marks are taken after the sum, so the next call replays only later edits.
    seen_[0] = seenOf(*deposits);
    seen_[1] = seenOf(*withdrawals);
    return std::shared_ptr<const CategorySummary>(kept_);
}

void CategoryKeeper::forget()
{
    kept_.reset();
    seen_[0] = seen_[1] = Seen{};
}

} // namespace categories
