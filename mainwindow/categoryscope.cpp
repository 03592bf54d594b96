/*
 * Sums the movements by category for a chosen scope, and finds the way back from a movement to its
 * row in the main window. For all accounts, summarize first gathers the other accounts' parts
 * through otherAccount, then the account in view from its record sets, and adds them into a new
 * summary. The parts kept in others_ hold only for othersRules_ and othersScope_, so summarize
 * brings these three into line before it calls otherAccount.
 */
#include "mainwindow/categoryscope.h"

#include "ledger/accountsetting.h"
#include "ledger/schema.h"
#include "mainwindow/mainwindow.h"
#include "platform/core/programpath.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"
#include "platform/grid/datagrid.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <sys/stat.h>

namespace mainwindow
{

namespace
{

// Paths that differ only in case name the same account; otherAccount folds the case of its keys to
// match.
bool sameFile(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Takes the caption from the list of shown accounts, and falls back to the account number in the
// window's state when the file is not among them.
QString captionInView(MainWindow& window, const QString& file)
{
    for (const ledger::AccountEntry& account : window.accountsShown())
        if (sameFile(file, account.databaseFile()))
            return ledger::reportCaption(account);
    return ledger::accountCaption(window.state.numeroConto).simplified();
}

// A mistake in the rules file does not stop the sums: the error goes into the notes and the
// default rules are used.
QVector<categories::CategoryRule> rulesInForce(QStringList* notes)
{
    auto rules = categories::categoryRulesInForce();
    if (rules)
        return rules.value();
    *notes << rules.error().userMessage + QStringLiteral(" Valgono le categorie predefinite.");
    return categories::defaultCategoryRules();
}

// Where statOf puts the seconds of the modification time.
constexpr std::size_t kModifiedSeconds = 3;

// Size, inode, device, modification and change times to the nanosecond; all -1 for no file.
std::array<std::int64_t, 7> statOf(const QString& hostFile)
{
    struct stat st {
    };
    // Any failure of stat gives the same seven values. A log that stays absent therefore compares
    // equal from one summary to the next, and one that appears changes the stamp.
    if (::stat(QFile::encodeName(hostFile).constData(), &st) != 0)
        return {-1, -1, -1, -1, -1, -1, -1};
    return {std::int64_t(st.st_size),         std::int64_t(st.st_ino),
            std::int64_t(st.st_dev),          std::int64_t(st.st_mtim.tv_sec),
            std::int64_t(st.st_mtim.tv_nsec), std::int64_t(st.st_ctim.tv_sec),
            std::int64_t(st.st_ctim.tv_nsec)};
}

} // namespace

std::shared_ptr<const categories::CategorySummary>
CategorySums::otherAccount(const QString& file, const QString& caption, QString* problem)
{
    const QString host = platform::hostPath(file);
    // The stamp is taken before the file is read. A write that lands during the reading then makes
    // the next stamp differ; a stamp taken afterwards would hide it.
    FileStamp stamp{statOf(host), statOf(host + QStringLiteral("-wal"))};
    const QString key = file.toCaseFolded();
    // The caption is compared too, because the movements in the kept part carry it: a renamed
    // account is read again even though its file is unchanged.
    if (const auto it = others_.find(key); it != others_.end() && !it->second.uncertain &&
                                           it->second.stamp == stamp &&
                                           it->second.caption == caption)
        return it->second.part;
    // Dropped before the new reading, so that a failure leaves no outdated part behind.
    others_.erase(key);
    auto part = std::make_shared<categories::CategorySummary>(othersRules_, othersScope_.year,
                                                              othersScope_.collect);
    if (auto added = part->addAccountFile(file, caption); !added) {
        // Not kept: a file held by another program for a moment is read again next time.
        *problem = added.error().userMessage;
        return nullptr;
    }
    // A write within the file system's clock step after the stamp leaves the same times: a
    // file written this recently is read again at the next summary.
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    // With now at 1000, a file or log modified at 998 or later is uncertain and one at 997 is not.
    // The -1 of an absent log cannot win the comparison against a file that exists.
    const bool uncertain =
        std::max(stamp.file[kModifiedSeconds], stamp.log[kModifiedSeconds]) >= now - 2;
    others_[key] = Other{stamp, uncertain, caption, part};
    return part;
}

// The summary in the result is set even when the account in view cannot be summed: the code then
// goes on to the new summary at the end, which may stay empty, and the error is in the notes.
CategoryResult CategorySums::summarize(const CategoryScope& scope)
{
    CategoryResult result;
    const MainWindowControls& c = window_.controls();
    const QString inView = c.deposits.source->databaseName();
    const QVector<categories::CategoryRule> rules = rulesInForce(&result.notes);
    const categories::CategoryKeeper::Scope kept{scope.year, scope.collect};
    const QString caption = captionInView(window_, inView);
    result.accountName = scope.allAccounts ? QStringLiteral("Tutti i conti") : caption;
    std::vector<std::shared_ptr<const categories::CategorySummary>> others;
    int hidden = 0;
    if (scope.allAccounts) {
        // Other rules, another period or another category make every kept part wrong at once.
        // withHidden is not compared, since it only decides which accounts are taken, not what
        // their parts hold.
        if (rules != othersRules_ || !(kept == othersScope_)) {
            others_.clear();
            othersRules_ = rules;
            othersScope_ = kept;
        }
        for (const ledger::AccountEntry& account : ledger::accounts()) {
            // The account in view is skipped before the hidden ones are counted, so it does not
            // add to that count even when it is hidden.
            if (sameFile(inView, account.databaseFile()))
                continue;
            if (!account.visible) {
                // Counted whether included or not, because the note at the end is worded for both
                // cases.
                ++hidden;
                if (!scope.withHidden)
                    continue;
            }
            QString problem;
            if (auto part =
                    otherAccount(account.databaseFile(), ledger::reportCaption(account), &problem))
                others.push_back(std::move(part));
            else
                result.notes << QStringLiteral("%1 non è compreso: %2")
                                    .arg(ledger::reportCaption(account), problem);
        }
    }
    // Sums that are not all whole cents add up by the order of their additions: beside such an
    // account the one in view is summed afresh, as its rows stand, never as edits left it.
    if (std::any_of(others.begin(), others.end(), [](const auto& part) { return !part->exact(); }))
        inView_.forget();
    auto own = inView_.summary(rules, kept, c.deposits.source->recordset(),
                               c.withdrawals.source->recordset(), caption, inView);
    if (!own)
        result.notes << own.error().userMessage;
    // For one account the kept summary itself is handed out, without the cost of a copy.
    if (!scope.allAccounts && own) {
        result.summary = own.value();
        return result;
    }
    auto all = std::make_shared<categories::CategorySummary>(rules, scope.year, scope.collect);
    if (own)
        all->addSummary(own.value());
    for (auto& part : others)
        all->addSummary(std::move(part));
    result.summary = std::move(all);
    if (hidden > 0)
        result.notes << (scope.withHidden ? QStringLiteral("Sono compresi i conti nascosti.")
                                          : QStringLiteral("Non sono compresi i conti nascosti."));
    return result;
}

// The order matters: the account is switched first, and only then are the pane's rows fetched and
// searched.
bool showMovementInWindow(MainWindow& window, const categories::CategoryMovement& movement)
{
    const QString inView = window.controls().deposits.source->databaseName();
    if (!sameFile(inView, movement.accountFile)) {
        const auto& shown = window.accountsShown();
        int index = -1;
        for (int i = 0; i < shown.size(); ++i)
            if (sameFile(shown[i].databaseFile(), movement.accountFile))
                index = i;
        // An account missing from the shown list, as a hidden one can be, cannot be selected.
        if (index < 0)
            return false;
        window.selectShownAccount(index);
        // The selection may not have taken effect; searching on would then look through the rows
        // of another account.
        if (!sameFile(window.controls().deposits.source->databaseName(), movement.accountFile))
            return false;
    }
    const bool deposits = movement.ledger == ledger::Ledger::Deposits;
    const LedgerPane& pane = deposits ? window.controls().deposits : window.controls().withdrawals;
    const platform::RecordSet* rows = pane.source->recordset();
    if (!rows)
        return false;
    const int date = rows->fieldIndex(
        QLatin1String(deposits ? ledger::kDepositsDate : ledger::kWithdrawalsDate));
    const int description = rows->fieldIndex(
        QLatin1String(deposits ? ledger::kDepositsDescription : ledger::kWithdrawalsDescription));
    const int amount = rows->fieldIndex(
        QLatin1String(deposits ? ledger::kDepositsAmount : ledger::kWithdrawalsAmount));
    for (int row = 0; row < rows->recordCount(); ++row) {
        const QVariant d = rows->value(row, date);
        // A cell that holds no date becomes a null date, which cannot match a movement with a
        // valid one.
        const QDate day = d.typeId() == QMetaType::QDate ? d.toDate() : QDate();
        if (day != movement.date ||
            rows->value(row, description).toString() != movement.description)
            continue;
        const QVariant a = rows->value(row, amount);
        // Amounts are compared in whole cents, so tiny binary differences do not count: 0.1 + 0.2
        // and 0.3 both give 30. A cell that is not a double does not match.
        if (a.typeId() != QMetaType::Double ||
            std::llround(a.toDouble() * 100) != std::llround(movement.amount * 100))
            continue;
        window.raise();
        window.activateWindow();
        // The record set's row number is used as the grid's, which holds as long as both list the
        // rows in the same order.
        pane.grid->setCurrentCell(row, 0);
        pane.grid->setFocus();
        return true;
    }
    return false;
}

} // namespace mainwindow
