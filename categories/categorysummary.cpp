/*
 * Counts the movements of deposit and withdrawal ledgers by category, rule, month and year. Rows
 * arrive in bulk through addAccountFile or addLedgers, or one at a time through countValues, which
 * can also take a row out. Both ways end in count, after textOf has numbered the description and
 * classified it. addSummary adds the totals of another summary and keeps it, because uncategorised
 * still needs its texts. The account and file must be set before rows are counted, since count
 * copies them into the movements it lists.
 */
#include "categories/categorysummary.h"

#include "ledger/ledgerfile.h"
#include "ledger/schema.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <numeric>

namespace categories
{

namespace
{

// Gives the lists one order whatever order they were filled in: count fills a gap with the last
// movement when it takes one out. Movements without a date hold a null QDate, which sorts before
// every real date.
QVector<CategoryMovement> inDateOrder(QVector<CategoryMovement> movements)
{
    std::stable_sort(movements.begin(), movements.end(),
                     [](const CategoryMovement& a, const CategoryMovement& b) {
                         if (a.date != b.date)
                             return a.date < b.date;
                         if (a.account != b.account)
                             return a.account < b.account;
                         if (a.description != b.description)
                             return a.description < b.description;
                         if (a.ledger != b.ledger)
                             return a.ledger < b.ledger;
                         if (a.amount != b.amount)
                             return a.amount < b.amount;
                         return a.accountFile < b.accountFile;
                     });
    return movements;
}

// Stamps for the collected movements, from one count for the process.
std::uint64_t nextStamp()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

} // namespace

CategorySummary::CategorySummary(QVector<CategoryRule> rules, std::optional<int> year,
                                 std::optional<int> collect)
    : matcher_(std::move(rules)), year_(year), collect_(collect), rules_(matcher_.rules().size()),
      collectedStamp_(nextStamp())
{
    for (const QString& category : matcher_.categories())
        figures_.push_back(CategoryFigures{category, {}, {}, {}, {}, 0});
    // The group for unmatched movements comes last, one past the matcher's categories: with three
    // categories it has index 3. count finds it by that place.
    figures_.push_back(CategoryFigures{QString::fromUtf8(kUncategorised), {}, {}, {}, {}, 0});
}

// Returns the place in texts_ for a description's bytes, classifying them the first time they are
// met in this ledger. Each ledger has its own index because a rule may apply to one ledger only,
// while both share texts_ and textBytes_, which grow in step. Lookup is by exact bytes, so a text
// with other blanks or case gets an entry of its own.
int CategorySummary::textOf(ledger::Ledger ledger, std::string_view utf8)
{
    TextIndex& index = textIndex_[ledger == ledger::Ledger::Deposits ? 0 : 1];
    // Keeps at least half the cells empty, so each probe below ends at a free cell. An index of
    // 1024 cells holds 512 texts; the next one makes 2 * 513 = 1026 and doubles it. The size stays
    // a power of two, as the masks require.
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
    // The probe has stopped at a free cell, which takes the new entry. classify is called rather
    // than ruleFor, since this index already remembers the answer.
    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    texts_.push_back({matcher_.classify(ledger, foldedDescription(text)), 0});
    textBytes_.emplace_back(utf8);
    index.cells[at] = {hash, int(texts_.size()) - 1};
    ++index.used;
    return int(texts_.size()) - 1;
}

namespace
{

// Stands for no date. It lies far from the day numbers of real dates; 1 January 2024, for example,
// is 2460311.
constexpr std::int32_t kNoDay = std::numeric_limits<std::int32_t>::min();

// A column's cells as the fold needs them, read in one walk of the column without a value object
// per cell: the day of a date, the value of an amount, the text of a description.
struct DayReader : platform::RecordSet::CellReader {
    // One entry per cell: each callback appends exactly once, or the days of later rows would slip
    // out of step with their amounts and texts.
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
    // Keeps an amount of 0 apart from a cell without an amount, which also stores 0 to hold its
    // place.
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
        // QByteArray::number keeps six significant digits by default, so 1234567 becomes
        // "1.23457e+06". countValues must use the same form, or a row taken out would not reach
        // the text it was counted under.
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

template <typename Description>
void CategorySummary::count(const Row& row, ledger::Ledger ledger, int sign,
                            const Description& description)
{
    // Runs before the year filter, so years and openingYear see dated rows of other years too. The
    // day is tested first because addLedger leaves the previous row's year and month in place for
    // an undated row.
    if (row.day != kNoDay && row.year >= 0) {
        if (std::size_t(row.year) >= years_.size())
            years_.resize(std::size_t(row.year) + 1);
        years_[std::size_t(row.year)][std::size_t(row.month - 1)] += sign;
    }
    // With a year chosen, an undated row counts nowhere; without one it enters the totals but no
    // month.
    if (year_ && (row.day == kNoDay || row.year != *year_))
        return;
    const bool deposits = ledger == ledger::Ledger::Deposits;
    Text& text = texts_[std::size_t(row.text)];
    const int rule = text.rule;
    const int category = rule < 0 ? int(figures_.size()) - 1 : matcher_.categoryOfRule(rule);
    CategoryFigures& f = figures_[category];
    f.movements += sign;
    text.movements += sign;
    if (rule >= 0)
        rules_[rule].movements += sign;
    if (row.hasAmount) {
        // Taking an amount out adds its opposite: exactly the sum without it while every amount is
        // whole cents, which the keeper checks (exact()) before it trusts a sum followed so.
        const double amount = sign > 0 ? row.amount : -row.amount;
        if (sign > 0)
            amounts_.add(row.amount);
        else
            amounts_.remove(row.amount);
        (deposits ? f.deposits : f.withdrawals).add(amount);
        if (row.day != kNoDay)
            (deposits ? f.depositsByMonth : f.withdrawalsByMonth)[row.month - 1].add(amount);
        if (rule >= 0)
            rules_[rule].amount.add(amount);
    }
    const bool collected = collect_ && *collect_ == category;
    const bool deductible = rule >= 0 && matcher_.rules()[rule].deductible && row.hasAmount;
    if (!collected && !deductible)
        return;
    const CategoryMovement m{row.day == kNoDay ? QDate() : QDate::fromJulianDay(row.day),
                             description(),
                             row.amount,
                             ledger,
                             f.category,
                             account_,
                             accountFile_};
    if (collected)
        collectedStamp_ = nextStamp();
    for (auto [kept, wanted] : {std::pair{&collected_, collected}, {&deductible_, deductible}}) {
        if (!wanted)
            continue;
        if (sign > 0) {
            kept->push_back(m);
            continue;
        }
        // Equal movements are interchangeable: any one of them goes.
        const auto it = std::find(kept->begin(), kept->end(), m);
        if (it != kept->end()) {
            // The last movement fills the gap, so nothing is shifted; the order lost here comes
            // back in inDateOrder.
            std::swap(*it, kept->back());
            kept->pop_back();
        }
    }
}

void CategorySummary::addLedger(const platform::RecordSet& rows, ledger::Ledger ledger,
                                const Fields& fields)
{
    const int count = rows.recordCount();
    std::vector<int> all(static_cast<std::size_t>(count));
    std::iota(all.begin(), all.end(), 0);
    DayReader days;
    days.days.reserve(all.size());
    rows.readCells(fields.date, all, days);
    AmountReader amounts;
    amounts.amounts.reserve(all.size());
    rows.readCells(fields.amount, all, amounts);
    TextReader texts([this, ledger](std::string_view utf8) { return textOf(ledger, utf8); });
    texts.texts.reserve(all.size());
    if (fields.description >= 0)
        rows.readCells(fields.description, all, texts);
    else
        texts.texts.assign(all.size(), textOf(ledger, std::string_view()));
    std::int32_t lastDay = kNoDay;
    Row r{kNoDay, 0, 0, 0, false, 0};
    for (int row = 0; row < count; ++row) {
        r.day = days.days[std::size_t(row)];
        // A run of rows with the same day converts it once; r stays outside the loop so that year
        // and month carry over.
        if (r.day != kNoDay && r.day != lastDay) {
            int d = 0;
            QDate::fromJulianDay(r.day).getDate(&r.year, &r.month, &d);
            lastDay = r.day;
        }
        r.text = texts.texts[std::size_t(row)];
        r.hasAmount = amounts.valued[std::size_t(row)];
        r.amount = amounts.amounts[std::size_t(row)];
        this->count(r, ledger, 1, [&] {
            return fields.description >= 0 ? rows.value(row, fields.description).toString()
                                           : QString();
        });
    }
}

// Counts a single row given as values, added with sign 1 or taken out with sign -1. A changed row
// takes two calls: the old values with -1 and the new ones with 1.
void CategorySummary::countValues(const QVector<QVariant>& values, ledger::Ledger ledger,
                                  const Fields& fields, int sign)
{
    // The cells as readCells hands them to the fold: a date only from a date, an amount only
    // from a number, a description's text as the fold reads it from each kind of cell.
    const QVariant date = values.value(fields.date);
    const QVariant amount = values.value(fields.amount);
    const QVariant description =
        fields.description >= 0 ? values.value(fields.description) : QVariant();
    Row r{kNoDay, 0, 0, 0, false, 0};
    if (date.typeId() == QMetaType::QDate) {
        r.day = std::int32_t(date.toDate().toJulianDay());
        int d = 0;
        QDate::fromJulianDay(r.day).getDate(&r.year, &r.month, &d);
    }
    if (amount.typeId() == QMetaType::Double) {
        r.hasAmount = true;
        r.amount = amount.toDouble();
    }
    if (description.typeId() == QMetaType::Double)
        r.text = textOf(ledger, QByteArray::number(description.toDouble()).toStdString());
    else if (description.typeId() == QMetaType::QString)
        r.text = textOf(ledger, description.toString().toUtf8().toStdString());
    else
        r.text = textOf(ledger, std::string_view());
    count(r, ledger, sign, [&] { return description.toString(); });
}

// Finds the columns by name. Date and amount are required; a missing description leaves a negative
// index, which the counting code reads as an empty text.
platform::Result<CategorySummary::Fields> CategorySummary::fieldsOf(const platform::RecordSet* rows,
                                                                    ledger::Ledger ledger)
{
    const bool deposits = ledger == ledger::Ledger::Deposits;
    const char* table = deposits ? ledger::kDepositsTable : ledger::kWithdrawalsTable;
    if (!rows)
        return platform::Error{QStringLiteral("Il registro \"%1\" non è stato ancora letto.")
                                   .arg(QLatin1String(table)),
                               QStringLiteral("no record set")};
    Fields fields;
    fields.date = rows->fieldIndex(
        QLatin1String(deposits ? ledger::kDepositsDate : ledger::kWithdrawalsDate));
    fields.amount = rows->fieldIndex(
        QLatin1String(deposits ? ledger::kDepositsAmount : ledger::kWithdrawalsAmount));
    fields.description = rows->fieldIndex(
        QLatin1String(deposits ? ledger::kDepositsDescription : ledger::kWithdrawalsDescription));
    if (fields.date < 0 || fields.amount < 0)
        return platform::Error{QStringLiteral("Nel registro \"%1\" manca la data o l'importo.")
                                   .arg(QLatin1String(table)),
                               QStringLiteral("missing field")};
    return fields;
}

platform::Status CategorySummary::addLedgers(const platform::RecordSet* deposits,
                                             const platform::RecordSet* withdrawals,
                                             const QString& account)
{
    account_ = account;
    for (const auto& [rows, ledger] : {std::pair{deposits, ledger::Ledger::Deposits},
                                       {withdrawals, ledger::Ledger::Withdrawals}}) {
        // The ledgers are checked and counted one after the other, so an error in the withdrawals
        // comes when the deposits are already counted.
        const auto fields = fieldsOf(rows, ledger);
        if (!fields)
            return fields.error();
        addLedger(*rows, ledger, fields.value());
    }
    return {};
}

void CategorySummary::addSummary(std::shared_ptr<const CategorySummary> part)
{
    // Groups are matched by index, not by name, so both summaries must come from the same list of
    // rules.
    for (qsizetype i = 0; i < figures_.size() && i < part->figures_.size(); ++i) {
        CategoryFigures& into = figures_[i];
        const CategoryFigures& from = part->figures_[i];
        into.deposits.add(from.deposits);
        into.withdrawals.add(from.withdrawals);
        for (std::size_t m = 0; m < 12; ++m) {
            into.depositsByMonth[m].add(from.depositsByMonth[m]);
            into.withdrawalsByMonth[m].add(from.withdrawalsByMonth[m]);
        }
        into.movements += from.movements;
    }
    for (qsizetype i = 0; i < rules_.size() && i < part->rules_.size(); ++i) {
        rules_[i].movements += part->rules_[i].movements;
        rules_[i].amount.add(part->rules_[i].amount);
    }
    if (part->years_.size() > years_.size())
        years_.resize(part->years_.size());
    for (std::size_t y = 0; y < part->years_.size(); ++y)
        for (std::size_t m = 0; m < 12; ++m)
            years_[y][m] += part->years_[y][m];
    collected_ += part->collected_;
    collectedStamp_ = nextStamp();
    deductible_ += part->deductible_;
    amounts_.add(part->amounts_);
    // Moved last, as the lines above still read part. It is kept for its texts, which are not
    // merged into texts_.
    parts_.push_back(std::move(part));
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
    const auto countOf = [&counts](const CategorySummary& summary) {
        for (std::size_t i = 0; i < summary.texts_.size(); ++i) {
            const Text& t = summary.texts_[i];
            if (t.rule >= 0 || t.movements == 0)
                continue;
            const std::string& bytes = summary.textBytes_[i];
            const QString text =
                QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).simplified();
            // Blanks are already evened out here, so a text met 3 times with two blanks between
            // its words and twice with one makes a single line of 5.
            if (!text.isEmpty())
                counts[text] += t.movements;
        }
    };
    countOf(*this);
    for (const auto& part : parts_)
        countOf(*part);

    QVector<UncategorisedText> listed;
    listed.reserve(counts.size());
    // A text taken out of the rows and counted again with other bytes nets out here; what is
    // left at nothing is not listed.
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > 0)
            listed.push_back({it.key(), it.value()});
    // The hash has no fixed order, so equal counts are settled by text; the cut to n then keeps
    // the same lines each time.
    std::sort(listed.begin(), listed.end(),
              [](const UncategorisedText& a, const UncategorisedText& b) {
                  return a.movements != b.movements ? a.movements > b.movements
                                                    : a.description < b.description;
              });
    if (listed.size() > n)
        listed.resize(n);
    return listed;
}

// Chooses the current year once it has movements in two or more months, else the latest earlier
// year with any, else the current one. In January 2025, with 2025 holding one month and 2024
// twelve, it gives 2024.
int CategorySummary::openingYear(const QDate& today) const
{
    const int now = today.year();
    const auto monthsIn = [this](int year) {
        if (year < 0 || std::size_t(year) >= years_.size())
            return 0;
        const auto& months = years_[std::size_t(year)];
        return int(std::count_if(months.begin(), months.end(), [](int n) { return n > 0; }));
    };
    if (monthsIn(now) > 1)
        return now;
    // The start is capped at the last year held, and with no years it is -1, so the loop does not
    // run. Years after the current one are passed over.
    for (int year = std::min(now - 1, int(years_.size()) - 1); year >= 0; --year)
        if (monthsIn(year) > 0)
            return year;
    return now;
}

// years_ is not shortened when rows are taken out, so an emptied year still has its place; the
// test for a month above zero leaves it out. The result ascends.
std::vector<int> CategorySummary::years() const
{
    std::vector<int> years;
    for (std::size_t year = 0; year < years_.size(); ++year)
        if (std::any_of(years_[year].begin(), years_[year].end(), [](int n) { return n > 0; }))
            years.push_back(int(year));
    return years;
}

// Sorts a copy on each call and leaves collected_ as it is; addSummary has already put the parts'
// movements in it.
QVector<CategoryMovement> CategorySummary::movements() const
{
    return inDateOrder(collected_);
}

QVector<CategoryMovement> CategorySummary::deductible() const
{
    return inDateOrder(deductible_);
}

} // namespace categories
