#include "categories/categorysummary.h"

#include "ledger/ledgerfile.h"
#include "ledger/schema.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>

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

int CategorySummary::textOf(ledger::Ledger ledger, std::string_view utf8)
{
    TextIndex& index = textIndex_[ledger == ledger::Ledger::Deposits ? 0 : 1];
    if (2 * (index.used + 1) > index.cells.size()) {
        std::vector<TextIndex::Slot> grown(std::max<std::size_t>(1024, 2 * index.cells.size()));
        const std::size_t mask = grown.size() - 1;
        for (const TextIndex::Slot& slot : index.cells) {
            if (slot.text < 0)
                continue;
            std::size_t at = slot.hash & mask;
            while (grown[at].text >= 0)
                at = (at + 1) & mask;
            grown[at] = slot;
        }
        index.cells = std::move(grown);
    }
    const std::size_t hash = std::hash<std::string_view>()(utf8);
    const std::size_t mask = index.cells.size() - 1;
    std::size_t at = hash & mask;
    for (; index.cells[at].text >= 0; at = (at + 1) & mask) {
        const TextIndex::Slot& slot = index.cells[at];
        if (slot.hash == hash && textBytes_[std::size_t(slot.text)] == utf8)
            return slot.text;
    }
    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    texts_.push_back({matcher_.classify(ledger, foldedDescription(text)), 0});
    textBytes_.emplace_back(utf8);
    index.cells[at] = {hash, int(texts_.size()) - 1};
    ++index.used;
    return int(texts_.size()) - 1;
}

namespace
{

constexpr std::int32_t kNoDay = std::numeric_limits<std::int32_t>::min();

// A column's cells as the fold needs them, read in one walk of the column without a value object
// per cell: the day of a date, the value of an amount, the text of a description.
struct DayReader : platform::RecordSet::CellReader {
    std::vector<std::int32_t> days;
    void noValue() override { days.push_back(kNoDay); }
    void number(double) override { days.push_back(kNoDay); }
    void date(std::int32_t julianDay) override { days.push_back(julianDay); }
    void text(std::string_view) override { days.push_back(kNoDay); }
    void otherText(const QString&) override { days.push_back(kNoDay); }
};

struct AmountReader : platform::RecordSet::CellReader {
    std::vector<double> amounts;
    std::vector<bool> valued;
    void put(bool has, double value)
    {
        amounts.push_back(value);
        valued.push_back(has);
    }
    void noValue() override { put(false, 0); }
    void number(double value) override { put(true, value); }
    void date(std::int32_t) override { put(false, 0); }
    void text(std::string_view) override { put(false, 0); }
    void otherText(const QString&) override { put(false, 0); }
};

template <typename Classify> struct TextReader : platform::RecordSet::CellReader {
    explicit TextReader(Classify c) : classify(std::move(c)) {}
    Classify classify;
    std::vector<int> texts;
    void noValue() override { texts.push_back(classify(std::string_view())); }
    void number(double value) override
    {
        texts.push_back(classify(QByteArray::number(value).toStdString()));
    }
    void date(std::int32_t) override { texts.push_back(classify(std::string_view())); }
    void text(std::string_view utf8) override { texts.push_back(classify(utf8)); }
    void otherText(const QString& text) override
    {
        texts.push_back(classify(text.toUtf8().toStdString()));
    }
};

} // namespace

void CategorySummary::addLedger(const platform::RecordSet& rows, ledger::Ledger ledger,
                                int dateField, int descriptionField, int amountField,
                                const QString& account)
{
    const bool deposits = ledger == ledger::Ledger::Deposits;
    const int count = rows.recordCount();
    std::vector<int> all(static_cast<std::size_t>(count));
    std::iota(all.begin(), all.end(), 0);
    DayReader days;
    days.days.reserve(all.size());
    rows.readCells(dateField, all, days);
    AmountReader amounts;
    amounts.amounts.reserve(all.size());
    rows.readCells(amountField, all, amounts);
    TextReader texts([this, ledger](std::string_view utf8) { return textOf(ledger, utf8); });
    texts.texts.reserve(all.size());
    if (descriptionField >= 0)
        rows.readCells(descriptionField, all, texts);
    else
        texts.texts.assign(all.size(), textOf(ledger, std::string_view()));
    std::int32_t lastDay = kNoDay;
    int year = 0, month = 0;
    for (int row = 0; row < count; ++row) {
        const std::int32_t day = days.days[std::size_t(row)];
        if (day != kNoDay && day != lastDay) {
            int d = 0;
            QDate::fromJulianDay(day).getDate(&year, &month, &d);
            lastDay = day;
            if (year >= 0) {
                if (std::size_t(year) >= years_.size())
                    years_.resize(std::size_t(year) + 1);
                years_[std::size_t(year)] |= std::uint16_t(1u << (month - 1));
            }
        }
        if (year_ && (day == kNoDay || year != *year_))
            continue;
        Text& text = texts_[std::size_t(texts.texts[std::size_t(row)])];
        const int rule = text.rule;
        const int category = rule < 0 ? int(figures_.size()) - 1 : matcher_.categoryOfRule(rule);
        CategoryFigures& f = figures_[category];
        ++f.movements;
        ++text.movements;
        if (rule >= 0)
            ++rules_[rule].movements;
        const bool hasAmount = amounts.valued[std::size_t(row)];
        const double amount = amounts.amounts[std::size_t(row)];
        if (hasAmount) {
            (deposits ? f.deposits : f.withdrawals).add(amount);
            if (day != kNoDay)
                (deposits ? f.depositsByMonth : f.withdrawalsByMonth)[month - 1].add(amount);
            if (rule >= 0)
                rules_[rule].amount.add(amount);
        }
        const bool collected = collect_ && *collect_ == category;
        const bool deductible = rule >= 0 && matcher_.rules()[rule].deductible && hasAmount;
        if (collected || deductible) {
            const QString description =
                descriptionField >= 0 ? rows.value(row, descriptionField).toString() : QString();
            const CategoryMovement m{day == kNoDay ? QDate() : QDate::fromJulianDay(day),
                                     description,
                                     amount,
                                     ledger,
                                     f.category,
                                     account,
                                     accountFile_};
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
    // The same text in both ledgers, or written with other blanks, is one line.
    QHash<QString, int> counts;
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        if (texts_[i].rule >= 0 || texts_[i].movements == 0)
            continue;
        const QString text =
            QString::fromUtf8(textBytes_[i].data(), qsizetype(textBytes_[i].size())).simplified();
        if (!text.isEmpty())
            counts[text] += texts_[i].movements;
    }
    QVector<UncategorisedText> listed;
    listed.reserve(counts.size());
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        listed.push_back({it.key(), it.value()});
    std::sort(listed.begin(), listed.end(),
              [](const UncategorisedText& a, const UncategorisedText& b) {
                  return a.movements != b.movements ? a.movements > b.movements
                                                    : a.description < b.description;
              });
    if (listed.size() > n)
        listed.resize(n);
    return listed;
}

int CategorySummary::openingYear(const QDate& today) const
{
    const int now = today.year();
    const auto monthsIn = [this](int year) {
        return year >= 0 && std::size_t(year) < years_.size()
                   ? std::popcount(unsigned(years_[std::size_t(year)]))
                   : 0;
    };
    if (monthsIn(now) > 1)
        return now;
    for (int year = std::min(now - 1, int(years_.size()) - 1); year >= 0; --year)
        if (monthsIn(year) > 0)
            return year;
    return now;
}

std::vector<int> CategorySummary::years() const
{
    std::vector<int> years;
    for (std::size_t year = 0; year < years_.size(); ++year)
        if (years_[year])
            years.push_back(int(year));
    return years;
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
