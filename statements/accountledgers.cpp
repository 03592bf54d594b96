#include "accountledgers_p.h"
#include "foldedtext.h"
#include "platform/data/sqliteconnection.h"

#include <QHash>
#include <cmath>
#include <cstring>

namespace statements
{

using namespace platform;

namespace
{

// The ledger's day, a movement's amount: what the first pass over a row compares before its text
// is folded.
struct DayAmount {
    int ledger = 0;
    std::int64_t day = 0;
    std::int64_t cents = 0;
    bool operator==(const DayAmount&) const = default;
};

struct DayAmountHash {
    size_t operator()(const DayAmount& k) const
    {
        return qHashMulti(0x9e3779b9u, k.ledger, k.day, k.cents);
    }
};

// The Julian day of an ISO date text (yyyy-mm-dd), 0 for any other text.
std::int64_t isoDay(QByteArrayView text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return 0;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < lengths[p]; ++i) {
            const char c = text[starts[p] + i];
            if (c < '0' || c > '9')
                return 0;
            parts[p] = parts[p] * 10 + (c - '0');
        }
    }
    const QDate date(parts[0], parts[1], parts[2]);
    return date.isValid() ? date.toJulianDay() : 0;
}

// An amount as the ledger holds it, in cents; none for a row without a number, or with one no
// amount of the program reaches.
std::optional<std::int64_t> centsOf(const SqliteStatement& rows, int column)
{
    const SqliteType type = rows.columnType(column);
    if (type != SqliteType::Float && type != SqliteType::Integer)
        return std::nullopt;
    const double hundredths = rows.columnDouble(column) * 100.0;
    if (!std::isfinite(hundredths) || std::fabs(hundredths) >= 1e17)
        return std::nullopt;
    return std::llround(hundredths);
}

struct LedgerFields {
    ledger::Ledger ledger;
    const char* table;
    const char* date;
    const char* description;
    const char* amount;
};

constexpr LedgerFields kLedgers[] = {
    {ledger::Ledger::Deposits, ledger::kDepositsTable, ledger::kDepositsDate,
     ledger::kDepositsDescription, ledger::kDepositsAmount},
    {ledger::Ledger::Withdrawals, ledger::kWithdrawalsTable, ledger::kWithdrawalsDate,
     ledger::kWithdrawalsDescription, ledger::kWithdrawalsAmount},
};

struct Walk {
    const std::unordered_set<DayAmount, DayAmountHash>& wanted;
    KeyCounts* counts;
    std::int64_t upToDay;
    LedgersRead* read;
    std::u32string folded;
    MovementKey key;

    void take(const LedgerFields& fields, const SqliteStatement& row);
};

void Walk::take(const LedgerFields& fields, const SqliteStatement& row)
{
    const QByteArrayView date = row.columnUtf8(1);
    const std::optional<std::int64_t> cents = centsOf(row, 2);
    const std::int64_t day = row.columnType(1) == SqliteType::Text ? isoDay(date) : 0;
    // The digest: rowid, date, amount and description; the order of the walk is the rowid's.
    size_t h = qHashMulti(size_t(read->digest), row.columnInt64(0), date, cents.value_or(-1),
                          cents.has_value());
    const QByteArrayView text = row.columnUtf8(3);
    h = qHash(text, h);
    read->digest = std::uint64_t(h) * 0x9E3779B97F4A7C15ull + int(fields.ledger);
    if (!cents)
        return;
    const std::int64_t sign = fields.ledger == ledger::Ledger::Deposits ? 1 : -1;
    read->balanceCents += sign * *cents;
    if (day != 0 && (upToDay == 0 || day <= upToDay))
        read->balanceUpToCents += sign * *cents;
    if (day == 0 || !wanted.contains(DayAmount{int(fields.ledger), day, *cents}))
        return;
    foldText(text, folded);
    key.ledger = fields.ledger;
    key.day = day;
    key.cents = *cents;
    std::swap(key.text, folded);
    if (const auto it = counts->find(key); it != counts->end())
        ++it->second;
    std::swap(key.text, folded);
}

} // namespace

size_t MovementKeyHash::operator()(const MovementKey& key) const
{
    const size_t text = std::hash<std::u32string>{}(key.text);
    return qHashMulti(text, int(key.ledger), key.day, key.cents);
}

Result<LedgersRead> readAccountLedgers(SqliteConnection& c, const QDate& upTo, KeyCounts* counts,
                                       const QString& failed)
{
    std::unordered_set<DayAmount, DayAmountHash> wanted;
    if (counts) {
        for (const auto& [key, count] : *counts)
            wanted.insert(DayAmount{int(key.ledger), key.day, key.cents});
    }
    KeyCounts none;
    LedgersRead read;
    Walk walk{wanted, counts ? counts : &none, upTo.isValid() ? upTo.toJulianDay() : 0, &read, {},
              {}};
    for (const LedgerFields& fields : kLedgers) {
        const QByteArray sql = "SELECT rowid, " + quoteIdentifier(QLatin1String(fields.date)) +
                               ", " + quoteIdentifier(QLatin1String(fields.amount)) + ", " +
                               quoteIdentifier(QLatin1String(fields.description)) + " FROM " +
                               quoteIdentifier(QLatin1String(fields.table)) + " ORDER BY rowid";
        auto rows = c.prepare(sql);
        if (!rows)
            return restated(rows.error(), failed);
        for (;;) {
            auto stepped = rows.value().step();
            if (!stepped)
                return restated(stepped.error(), failed);
            if (!stepped.value())
                break;
            walk.take(fields, rows.value());
        }
    }
    return read;
}

} // namespace statements
