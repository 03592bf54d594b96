#include "ledger/ledgerimport.h"
#include "ledgerkeys_p.h"

#include <QByteArrayView>
#include <QHash>
#include <algorithm>
#include <cstring>

namespace ledger
{

using namespace platform;

// What the hash is made of. The date counts only as text: an imported row's date is ISO text,
// which under any affinity of the ledger's field equals nothing but the same text. So does the
// description when the ledger's field has text affinity. The amount is round(a * 100), none for
// NULL (the only amount whose round is NULL), -0.0 taken as 0.0, which it equals.
struct LedgerKeys::Key {
    QByteArrayView date;
    QByteArrayView text;
    bool hasAmount = false;
    double cents = 0;
};

namespace
{

using Key = LedgerKeys::Key;

double positiveZero(double cents)
{
    return cents == 0.0 ? 0.0 : cents;
}

// SQLite's round(x) of no digits, as it computes it.
double sqliteRound(double r)
{
    if (r < -4503599627370496.0 || r > 4503599627370496.0)
        return r;
    return double(std::int64_t(r + (r < 0 ? -0.5 : 0.5)));
}

// The amount as the import writes it (cents / 100.0) and the rule reads it back.
double centsOf(std::int64_t cents)
{
    return positiveZero(sqliteRound(double(cents) / 100.0 * 100.0));
}

std::uint64_t hashOf(const Key& key, bool withText)
{
    size_t h = qHash(key.date, size_t(0x9e3779b97f4a7c15ull));
    if (withText)
        h = qHash(key.text, h);
    quint64 bits = 0;
    static_assert(sizeof bits == sizeof key.cents);
    std::memcpy(&bits, &key.cents, sizeof bits);
    return qHash(bits ^ quint64(key.hasAmount), h);
}

// SQLite's affinity of a declared type: text when the type names CHAR, CLOB or TEXT and not INT.
bool hasTextAffinity(const QByteArray& declared)
{
    const QByteArray type = declared.toUpper();
    return !type.contains("INT") &&
           (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT"));
}

// The text as an imported description would be stored: its tabs and line ends folded to blanks
// (fieldtext.h). Most texts hold none and are handed back as they are; a folded one is built in
// buffer.
QByteArrayView foldedText(QByteArrayView text, QByteArray& buffer)
{
    const auto isFolded = [](char c) { return c == '\t' || c == '\n' || c == '\r'; };
    if (std::none_of(text.begin(), text.end(), isFolded))
        return text;
    buffer = text.toByteArray();
    std::replace_if(buffer.begin(), buffer.end(), isFolded, ' ');
    return buffer;
}

} // namespace

Result<std::unique_ptr<LedgerKeys>> LedgerKeys::read(SqliteConnection& c, const QString& table,
                                                     const QStringList& fields,
                                                     const QString& failed)
{
    std::unique_ptr<LedgerKeys> keys(new LedgerKeys);
    keys->failed_ = failed;
    const QByteArray d = quoteIdentifier(fields[0]);
    const QByteArray t = quoteIdentifier(fields[1]);
    const QByteArray a = quoteIdentifier(fields[2]);
    const QByteArray from = " FROM " + quoteIdentifier(table);
    // An incoming description has its tabs and line ends folded to blanks (fieldtext.h); a row
    // stored before that rule is the same movement when it differs only there. The walk folds a
    // stored text for its hash itself (foldedText), the check of a match in SQL.
    const QByteArray folded =
        "replace(replace(replace(" + t + ", char(9), ' '), char(10), ' '), char(13), ' ')";
    auto rows = c.prepare("SELECT rowid, " + d + ", " + t + ", round(" + a + " * 100)" + from);
    if (!rows)
        return Error{failed, rows.error().detail};
    keys->textKeys_ = hasTextAffinity(rows.value().columnDeclaredType(2));
    // The rule itself, on one ledger row: the parameters compare as the waiting rows' columns
    // (d DATE, c TEXT, a REAL) did, the explicit collation as theirs.
    auto check = c.prepare("SELECT 1" + from + " WHERE rowid = ?1 AND ?2 = " + d +
                           " COLLATE BINARY AND CASE WHEN typeof(" + t +
                           ") = 'text' THEN CAST(?3 AS TEXT) = " + folded +
                           " COLLATE BINARY ELSE CAST(?3 AS TEXT) = " + t +
                           " COLLATE BINARY END AND ((?4 IS NULL AND " + a +
                           " IS NULL) OR round(?4 * 100) = round(" + a + " * 100))");
    if (!check)
        return Error{failed, check.error().detail};
    keys->check_ = std::move(check).value();
    if (auto walked = keys->walk(rows.value()); !walked)
        return walked.error();
    return keys;
}

Status LedgerKeys::walk(SqliteStatement& rows)
{
    for (;;) {
        auto stepped = rows.step();
        if (!stepped)
            return Error{failed_, stepped.error().detail};
        if (!stepped.value())
            break;
        if (rows.columnType(1) != SqliteType::Text ||
            (textKeys_ && rows.columnType(2) != SqliteType::Text))
            continue;
        Key key;
        key.date = rows.columnUtf8(1);
        QByteArray folded;
        if (textKeys_)
            key.text = foldedText(rows.columnUtf8(2), folded);
        key.hasAmount = rows.columnType(3) != SqliteType::Null;
        key.cents = key.hasAmount ? positiveZero(rows.columnDouble(3)) : 0.0;
        hashes_.push_back(hashOf(key, textKeys_));
        rowids_.push_back(rows.columnInt64(0));
    }
    size_t size = 16;
    while (size < 2 * rowids_.size())
        size *= 2;
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    for (size_t i = 0; i < rowids_.size(); ++i) {
        std::uint64_t at = hashes_[i] & mask_;
        while (slots_[at].index != 0)
            at = (at + 1) & mask_;
        slots_[at] = {std::uint32_t(i + 1), std::uint32_t(hashes_[i] >> 32)};
    }
    hashes_ = {};
    return {};
}

Result<bool> LedgerKeys::sameRow(std::int64_t rowid, const ImportRow& row)
{
    SqliteStatement& s = check_;
    s.reset();
    Status status = s.bindInt64(1, rowid);
    if (status)
        status = s.bindText(2, row.isoDate);
    if (status)
        status = s.bindText(3, row.description);
    if (status)
        status = row.cents ? s.bindDouble(4, double(*row.cents) / 100.0) : s.bindNull(4);
    if (!status)
        return Error{failed_, status.error().detail};
    auto stepped = s.step();
    if (!stepped)
        return Error{failed_, stepped.error().detail};
    return stepped.value();
}

std::uint64_t LedgerKeys::hashOfRow(const ImportRow& row) const
{
    Key key;
    key.date = row.isoDate;
    key.text = row.description;
    key.hasAmount = row.cents.has_value();
    key.cents = row.cents ? centsOf(*row.cents) : 0.0;
    return hashOf(key, textKeys_);
}

void LedgerKeys::expect(const ImportRow& row) const
{
    if (row.isoDate.isEmpty() || rowids_.empty())
        return;
    __builtin_prefetch(&slots_[hashOfRow(row) & mask_]);
}

Result<bool> LedgerKeys::holds(const ImportRow& row)
{
    if (row.isoDate.isEmpty() || rowids_.empty())
        return false;
    const std::uint64_t h = hashOfRow(row);
    for (std::uint64_t at = h & mask_; slots_[at].index != 0; at = (at + 1) & mask_) {
        if (slots_[at].tag != std::uint32_t(h >> 32))
            continue;
        auto same = sameRow(rowids_[slots_[at].index - 1], row);
        if (!same || same.value())
            return same;
    }
    return false;
}

} // namespace ledger
