#include "categories/categorysummary.h"

#include "ledger/ledgerfile.h"
#include "ledger/schema.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"

#include <algorithm>

namespace categories
{

CategorySummary::CategorySummary(QVector<CategoryRule> rules, std::optional<int> year)
    : matcher_(std::move(rules)), year_(year)
{
    for (const QString& category : matcher_.categories())
        figures_.push_back(CategoryFigures{category, {}, {}, {}, {}, 0});
    figures_.push_back(CategoryFigures{QString::fromUtf8(kUncategorised), {}, {}, {}, {}, 0});
}

void CategorySummary::addLedger(const platform::RecordSet& rows, ledger::Ledger ledger,
                                int dateField, int descriptionField, int amountField,
                                const QString& account)
{
    const bool deposits = ledger == ledger::Ledger::Deposits;
    const int count = rows.recordCount();
    for (int row = 0; row < count; ++row) {
        const QVariant storedDate = rows.value(row, dateField);
        const QDate date = storedDate.typeId() == QMetaType::QDate ? storedDate.toDate() : QDate();
        if (year_ && (!date.isValid() || date.year() != *year_))
            continue;
        const QString description =
            descriptionField >= 0 ? rows.value(row, descriptionField).toString() : QString();
        const int rule = matcher_.ruleFor(ledger, description);
        const int category = rule < 0 ? int(figures_.size()) - 1 : matcher_.categoryOfRule(rule);
        CategoryFigures& f = figures_[category];
        ++f.movements;
        const QVariant stored = rows.value(row, amountField);
        if (stored.typeId() != QMetaType::Double)
            continue;
        const double amount = stored.toDouble();
        (deposits ? f.deposits : f.withdrawals).add(amount);
        if (date.isValid())
            (deposits ? f.depositsByMonth : f.withdrawalsByMonth)[date.month() - 1].add(amount);
        if (rule >= 0 && matcher_.rules()[rule].deductible)
            deductible_.push_back({date, description, amount, ledger, f.category, account});
    }
}

platform::Status CategorySummary::addLedgers(const platform::RecordSet* deposits,
                                             const platform::RecordSet* withdrawals,
                                             const QString& account)
{
    struct Side {
        const platform::RecordSet* rows;
        ledger::Ledger ledger;
        const char* table;
        const char* date;
        const char* description;
        const char* amount;
    };
    for (const Side& s :
         {Side{deposits, ledger::Ledger::Deposits, ledger::kDepositsTable, ledger::kDepositsDate,
               ledger::kDepositsDescription, ledger::kDepositsAmount},
          Side{withdrawals, ledger::Ledger::Withdrawals, ledger::kWithdrawalsTable,
               ledger::kWithdrawalsDate, ledger::kWithdrawalsDescription,
               ledger::kWithdrawalsAmount}}) {
        if (!s.rows)
            return platform::Error{QStringLiteral("Il registro \"%1\" non è stato ancora letto.")
                                       .arg(QLatin1String(s.table)),
                                   QStringLiteral("no record set")};
        const int date = s.rows->fieldIndex(QLatin1String(s.date));
        const int amount = s.rows->fieldIndex(QLatin1String(s.amount));
        if (date < 0 || amount < 0)
            return platform::Error{QStringLiteral("Nel registro \"%1\" manca la data o "
                                                  "l'importo.")
                                       .arg(QLatin1String(s.table)),
                                   QStringLiteral("missing field")};
        addLedger(*s.rows, s.ledger, date, s.rows->fieldIndex(QLatin1String(s.description)), amount,
                  account);
    }
    return {};
}

platform::Status CategorySummary::addAccountFile(const QString& programPath, const QString& account)
{
    if (const platform::DatabaseCheck check = ledger::checkLedgerFile(programPath); !check.ok())
        return check.error;
    platform::DataSource deposits;
    platform::DataSource withdrawals;
    auto read = platform::DataSource::readTogether(
        {{&deposits, programPath, QString::fromUtf8(ledger::kDepositsTable)},
         {&withdrawals, programPath, QString::fromUtf8(ledger::kWithdrawalsTable)}});
    if (!read)
        return read.error();
    return addLedgers(read.value()[0].recordset(), read.value()[1].recordset(), account);
}

QVector<DeductibleMovement> CategorySummary::deductible() const
{
    QVector<DeductibleMovement> sorted = deductible_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const DeductibleMovement& a, const DeductibleMovement& b) {
                         if (a.date != b.date)
                             return a.date < b.date;
                         if (a.account != b.account)
                             return a.account < b.account;
                         return a.description < b.description;
                     });
    return sorted;
}

} // namespace categories
