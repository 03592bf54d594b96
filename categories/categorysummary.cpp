#include "categories/categorysummary.h"

#include "ledger/ledgerfile.h"
#include "ledger/schema.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"

#include <algorithm>

namespace categories
{

namespace
{

QVector<CategoryMovement> inDateOrder(QVector<CategoryMovement> movements)
{
    std::stable_sort(movements.begin(), movements.end(),
                     [](const CategoryMovement& a, const CategoryMovement& b) {
                         if (a.date != b.date)
                             return a.date < b.date;
                         if (a.account != b.account)
                             return a.account < b.account;
                         return a.description < b.description;
                     });
    return movements;
}

} // namespace

CategorySummary::CategorySummary(QVector<CategoryRule> rules, std::optional<int> year,
                                 std::optional<int> collect)
    : matcher_(std::move(rules)), year_(year), collect_(collect), rules_(matcher_.rules().size())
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
        if (date.isValid())
            years_.insert(date.year());
        if (year_ && (!date.isValid() || date.year() != *year_))
            continue;
        const QString description =
            descriptionField >= 0 ? rows.value(row, descriptionField).toString() : QString();
        const int rule = matcher_.ruleFor(ledger, description);
        const int category = rule < 0 ? int(figures_.size()) - 1 : matcher_.categoryOfRule(rule);
        CategoryFigures& f = figures_[category];
        ++f.movements;
        if (rule >= 0)
            ++rules_[rule].movements;
        else
            ++uncategorised_[description.simplified()];
        const QVariant stored = rows.value(row, amountField);
        const bool hasAmount = stored.typeId() == QMetaType::Double;
        const double amount = hasAmount ? stored.toDouble() : 0.0;
        if (hasAmount) {
            (deposits ? f.deposits : f.withdrawals).add(amount);
            if (date.isValid())
                (deposits ? f.depositsByMonth : f.withdrawalsByMonth)[date.month() - 1].add(amount);
            if (rule >= 0)
                rules_[rule].amount.add(amount);
        }
        const bool collected = collect_ && *collect_ == category;
        const bool deductible = rule >= 0 && matcher_.rules()[rule].deductible && hasAmount;
        if (collected || deductible) {
            const CategoryMovement m{date,       description, amount,      ledger,
                                     f.category, account,     accountFile_};
            if (collected)
                collected_.push_back(m);
            if (deductible)
                deductible_.push_back(m);
        }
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
    accountFile_ = programPath;
    return addLedgers(read.value()[0].recordset(), read.value()[1].recordset(), account);
}

QVector<UncategorisedText> CategorySummary::uncategorised(int n) const
{
    QVector<UncategorisedText> texts;
    texts.reserve(uncategorised_.size());
    for (auto it = uncategorised_.constBegin(); it != uncategorised_.constEnd(); ++it)
        if (!it.key().isEmpty())
            texts.push_back({it.key(), it.value()});
    std::sort(texts.begin(), texts.end(),
              [](const UncategorisedText& a, const UncategorisedText& b) {
                  return a.movements != b.movements ? a.movements > b.movements
                                                    : a.description < b.description;
              });
    if (texts.size() > n)
        texts.resize(n);
    return texts;
}

std::vector<int> CategorySummary::years() const
{
    return {years_.begin(), years_.end()};
}

QVector<CategoryMovement> CategorySummary::movements() const
{
    return inDateOrder(collected_);
}

QVector<CategoryMovement> CategorySummary::deductible() const
{
    return inDateOrder(deductible_);
}

} // namespace categories
