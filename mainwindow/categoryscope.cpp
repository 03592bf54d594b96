#include "mainwindow/categoryscope.h"

#include "ledger/accountsetting.h"
#include "ledger/schema.h"
#include "mainwindow/mainwindow.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"
#include "platform/grid/datagrid.h"

#include <cmath>

namespace mainwindow
{

namespace
{

bool sameFile(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString captionInView(MainWindow& window, const QString& file)
{
    for (const ledger::AccountEntry& account : window.accountsShown())
        if (sameFile(file, account.databaseFile()))
            return ledger::reportCaption(account);
    return ledger::accountCaption(window.state.numeroConto).simplified();
}

QVector<categories::CategoryRule> rulesInForce(QStringList* notes)
{
    auto rules = categories::categoryRulesInForce();
    if (rules)
        return rules.value();
    *notes << rules.error().userMessage + QStringLiteral(" Valgono le categorie predefinite.");
    return categories::defaultCategoryRules();
}

} // namespace

CategoryResult summarizeCategories(MainWindow& window, const CategoryScope& scope)
{
    CategoryResult result;
    const MainWindowControls& c = window.controls();
    const QString inView = c.deposits.source->databaseName();
    result.summary = std::make_unique<categories::CategorySummary>(rulesInForce(&result.notes),
                                                                   scope.year, scope.collect);
    const QString caption = captionInView(window, inView);
    result.accountName = scope.allAccounts ? QStringLiteral("Tutti i conti") : caption;
    result.summary->setAccountFile(inView);
    if (auto added = result.summary->addLedgers(c.deposits.source->recordset(),
                                                c.withdrawals.source->recordset(), caption);
        !added)
        result.notes << added.error().userMessage;
    if (!scope.allAccounts)
        return result;
    int hidden = 0;
    for (const ledger::AccountEntry& account : ledger::accounts()) {
        if (sameFile(inView, account.databaseFile()))
            continue;
        if (!account.visible) {
            ++hidden;
            if (!scope.withHidden)
                continue;
        }
        if (auto added = result.summary->addAccountFile(account.databaseFile(),
                                                        ledger::reportCaption(account));
            !added)
            result.notes << QStringLiteral("%1 non è compreso: %2")
                                .arg(ledger::reportCaption(account), added.error().userMessage);
    }
    if (hidden > 0)
        result.notes << (scope.withHidden ? QStringLiteral("Sono compresi i conti nascosti.")
                                          : QStringLiteral("Non sono compresi i conti nascosti."));
    return result;
}

bool showMovementInWindow(MainWindow& window, const categories::CategoryMovement& movement)
{
    const QString inView = window.controls().deposits.source->databaseName();
    if (!sameFile(inView, movement.accountFile)) {
        const auto& shown = window.accountsShown();
        int index = -1;
        for (int i = 0; i < shown.size(); ++i)
            if (sameFile(shown[i].databaseFile(), movement.accountFile))
                index = i;
        if (index < 0)
            return false;
        window.selectShownAccount(index);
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
        const QDate day = d.typeId() == QMetaType::QDate ? d.toDate() : QDate();
        if (day != movement.date ||
            rows->value(row, description).toString() != movement.description)
            continue;
        const QVariant a = rows->value(row, amount);
        if (a.typeId() != QMetaType::Double ||
            std::llround(a.toDouble() * 100) != std::llround(movement.amount * 100))
            continue;
        window.raise();
        window.activateWindow();
        pane.grid->setCurrentCell(row, 0);
        pane.grid->setFocus();
        return true;
    }
    return false;
}

} // namespace mainwindow
