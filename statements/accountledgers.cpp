#include "accountledgers_p.h"
#include "platform/core/foldedtext.h"
#include "platform/core/programpath.h"
#include "platform/data/sqliteconnection.h"

#include <QHashFunctions>
#include <atomic>
#include <cmath>
#include <future>
#include <system_error>

namespace statements
{

using namespace platform;

namespace
{

// The Julian day of 1970-01-01, where the civil day count below starts.
constexpr std::int64_t kUnixEpochJulianDay = 2440588;

// Days from 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's days_from_civil).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

unsigned daysInMonth(unsigned y, unsigned m)
{
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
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

QByteArrayView bytesOf(const std::string& text, std::size_t start, std::size_t length)
{
    return QByteArrayView(text.data() + start, qsizetype(length));
}

} // namespace

// A text as UTF-8, in a buffer kept from one text to the next: most descriptions are ASCII, and
// those are copied without an allocation of their own.
QByteArrayView utf8Of(const QString& text, QByteArray& buffer)
{
    const qsizetype n = text.size();
    buffer.resize(n);
    char* out = buffer.data();
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < n; ++i) {
        if (in[i] >= 0x80) {
            buffer = text.toUtf8();
            return buffer;
        }
        out[i] = char(in[i]);
    }
    return buffer;
}

std::int64_t isoDay(QByteArrayView text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return 0;
    unsigned parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < lengths[p]; ++i) {
            const char c = text[starts[p] + i];
            if (c < '0' || c > '9')
                return 0;
            parts[p] = parts[p] * 10 + unsigned(c - '0');
        }
    }
    const auto [y, m, d] = parts;
    if (y == 0 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m))
        return 0;
    return daysFromCivil(y, m, d) + kUnixEpochJulianDay;
}

std::uint64_t MovementGroups::hashOf(ledger::Ledger ledger, std::int64_t day,
                                     std::int64_t cents) const
{
    return qHashMulti(0x9e3779b97f4a7c15ull, int(ledger), day, cents);
}

void HashSlots::reserve(std::size_t count)
{
    std::size_t capacity = 16;
    while (capacity < 2 * count)
        capacity *= 2;
    if (capacity > slots_.size())
        grow(capacity);
}

void HashSlots::grow(std::size_t capacity)
{
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot());
    for (const Slot& s : old) {
        if (!s.used)
            continue;
        std::size_t i = home(s.hash);
        while (slots_[i].used)
            i = (i + 1) & (capacity - 1);
        slots_[i] = s;
    }
}

const std::uint32_t* HashSlots::find(std::uint64_t hash) const
{
    if (slots_.empty())
        return nullptr;
    for (std::size_t i = home(hash);; i = (i + 1) & (slots_.size() - 1)) {
        const Slot& s = slots_[i];
        if (!s.used)
            return nullptr;
        if (s.hash == hash)
            return &s.value;
    }
}

std::uint32_t& HashSlots::insert(std::uint64_t hash, bool* made)
{
    if (2 * (used_ + 1) > slots_.size())
        grow(std::max<std::size_t>(16, 2 * slots_.size()));
    std::size_t i = home(hash);
    while (slots_[i].used && slots_[i].hash != hash)
        i = (i + 1) & (slots_.size() - 1);
    Slot& s = slots_[i];
    *made = !s.used;
    if (!s.used) {
        s = Slot{hash, 0, true};
        ++used_;
    }
    return s.value;
}

void MovementGroups::reserve(std::size_t keys)
{
    groups_.reserve(keys);
    firstOfHash_.reserve(keys);
    // Sixteen bits a key at least: a ledger row of another day or amount passes for one of
    // them once in sixteen, and costs a fold then.
    std::size_t bits = std::size_t(1) << 16;
    while (bits < 16 * keys)
        bits *= 2;
    if (bits > 64 * dayAmountBits_.size()) {
        std::vector<std::uint64_t> grown(bits / 64);
        for (const Group& g : groups_) {
            const std::uint64_t base = hashOf(g.ledger, g.day, g.cents) & (bits - 1);
            grown[base / 64] |= std::uint64_t(1) << (base % 64);
        }
        dayAmountBits_ = std::move(grown);
        dayAmountMask_ = bits - 1;
    }
}

std::optional<std::uint32_t> MovementGroups::inChain(std::uint32_t first, ledger::Ledger ledger,
                                                     std::int64_t day, std::int64_t cents,
                                                     std::string_view folded) const
{
    for (std::uint32_t g = first + 1; g != 0; g = groups_[g - 1].nextOfHash) {
        const Group& group = groups_[g - 1];
        if (group.ledger == ledger && group.day == day && group.cents == cents &&
            std::string_view(texts_).substr(group.textStart, group.textLength) == folded)
            return g - 1;
    }
    return std::nullopt;
}

std::uint32_t MovementGroups::add(ledger::Ledger ledger, std::int64_t day, std::int64_t cents,
                                  QByteArrayView utf8Text)
{
    if (groups_.size() >= groups_.capacity())
        reserve(std::max<std::size_t>(1024, 2 * groups_.size()));
    platform::foldText(utf8Text, folded_);
    const std::uint64_t base = hashOf(ledger, day, cents);
    const std::uint64_t hash = qHash(bytesOf(folded_, 0, folded_.size()), size_t(base));
    bool made = false;
    std::uint32_t& first = firstOfHash_.insert(hash, &made);
    Group group{ledger, day, cents, texts_.size(), folded_.size(), 0};
    if (!made) {
        if (const auto found = inChain(first, ledger, day, cents, folded_))
            return *found;
        // Two keys of one hash: the new one first in the chain.
        group.nextOfHash = first + 1;
    }
    const auto index = std::uint32_t(groups_.size());
    first = index;
    texts_ += folded_;
    groups_.push_back(group);
    const std::uint64_t bit = base & dayAmountMask_;
    dayAmountBits_[bit / 64] |= std::uint64_t(1) << (bit % 64);
    return index;
}

void MovementGroups::countRow(ledger::Ledger ledger, std::int64_t day, std::int64_t cents,
                              QByteArrayView utf8Text, std::string& folded)
{
    if (groups_.empty())
        return;
    const std::uint64_t base = hashOf(ledger, day, cents);
    const std::uint64_t bit = base & dayAmountMask_;
    if (!(dayAmountBits_[bit / 64] & (std::uint64_t(1) << (bit % 64))))
        return;
    platform::foldText(utf8Text, folded);
    const std::uint64_t hash = qHash(bytesOf(folded, 0, folded.size()), size_t(base));
    const std::uint32_t* first = firstOfHash_.find(hash);
    if (!first)
        return;
    if (const auto found = inChain(*first, ledger, day, cents, folded))
        std::atomic_ref<std::int64_t>(groups_[*found].held).fetch_add(1, std::memory_order_relaxed);
}

namespace
{

// The rows a walk meets while the movements are still being grouped: held, then counted once
// the groups are there, so that the walk need not wait for the grouping; up to kMostBytes, past
// which the walk waits rather than hold a large ledger whole.
class WaitingRows
{
public:
    static constexpr std::size_t kMostBytes = std::size_t(32) << 20;

    // The room is taken at the first row, resident only as it is used: the buffers do not grow
    // by copying (a text longer than the room left makes them, once, before the walk waits).
    bool full() const
    {
        return rows_.size() == rows_.capacity() || texts_.size() >= texts_.capacity();
    }

    void hold(std::int64_t day, std::int64_t cents, QByteArrayView text)
    {
        if (rows_.capacity() == 0) {
            rows_.reserve(kMostBytes / 2 / sizeof(Row));
            texts_.reserve(kMostBytes / 2);
        }
        rows_.push_back({day, cents, texts_.size(), std::size_t(text.size())});
        texts_.append(text.data(), std::size_t(text.size()));
    }

    void countInto(MovementGroups& groups, ledger::Ledger ledger, std::string& scratch)
    {
        for (const Row& r : rows_)
            groups.countRow(ledger, r.day, r.cents, bytesOf(texts_, r.start, r.length), scratch);
        rows_ = {};
        texts_ = {};
    }

private:
    struct Row {
        std::int64_t day;
        std::int64_t cents;
        std::size_t start;
        std::size_t length;
    };
    std::vector<Row> rows_;
    std::string texts_;
};

// The grouping the walks of one ledger count into, made on a thread of its own while they start.
class GroupsInMaking
{
public:
    GroupsInMaking(MovementGroups* groups, const std::function<void()>& prepare) : groups_(groups)
    {
        if (!groups_ || !prepare) {
            done_ = true;
            return;
        }
        try {
            job_ = std::async(std::launch::async, [this, &prepare] {
                       prepare();
                       done_.store(true, std::memory_order_release);
                   }).share();
        } catch (const std::system_error&) {
            prepare();
            done_ = true;
        }
    }
    ~GroupsInMaking()
    {
        if (job_.valid())
            job_.wait();
    }
    GroupsInMaking(const GroupsInMaking&) = delete;
    GroupsInMaking& operator=(const GroupsInMaking&) = delete;

    MovementGroups* groups() const { return groups_; }
    bool done() const { return done_.load(std::memory_order_acquire); }
    void wait() const
    {
        if (job_.valid())
            job_.get();
    }

private:
    MovementGroups* groups_;
    std::shared_future<void> job_;
    std::atomic<bool> done_{false};
};

// One walk's counting into the groups of its ledger, beside the other walks of that ledger: rows
// met while the groups are being made are held, then counted.
class RowCounter
{
public:
    explicit RowCounter(const GroupsInMaking& making) : making_(making) {}

    void count(ledger::Ledger ledger, std::int64_t day, std::int64_t cents, QByteArrayView text)
    {
        MovementGroups* groups = making_.groups();
        if (!groups)
            return;
        if (!ready_ && (making_.done() || waiting_.full()))
            finish(ledger);
        if (ready_)
            groups->countRow(ledger, day, cents, text, scratch_);
        else
            waiting_.hold(day, cents, text);
    }

    // Waits for the groups and counts the rows held.
    void finish(ledger::Ledger ledger)
    {
        if (ready_ || !making_.groups())
            return;
        making_.wait();
        ready_ = true;
        waiting_.countInto(*making_.groups(), ledger, scratch_);
    }

private:
    const GroupsInMaking& making_;
    bool ready_ = false;
    WaitingRows waiting_;
    std::string scratch_;
};

// A ledger of more rowids than this is walked in two halves at once, each on a connection of its
// own.
constexpr std::int64_t kHalvedRowids = 65536;

// The rows of one ledger with a rowid after after and up to upTo (each bound where given),
// walked in one read transaction; the digest of this part alone.
Result<LedgersRead> walkPart(const QString& accountFile, const LedgerFields& fields,
                             std::int64_t upToDay, const GroupsInMaking& making,
                             std::optional<std::int64_t> after, std::optional<std::int64_t> upTo,
                             const QString& failed)
{
    RowCounter counter(making);
    auto opened = SqliteConnection::open(hostPath(accountFile), accountFile,
                                         SqliteConnection::OpenMode::ReadOnly);
    if (!opened)
        return opened.error();
    SqliteConnection& c = *opened.value();
    if (auto begun = c.execScript("BEGIN"); !begun)
        return restated(begun.error(), failed);
    const auto q = [](const char* name) { return quoteIdentifier(QLatin1String(name)); };
    auto rows = c.prepare("SELECT rowid, " + q(fields.date) + ", " + q(fields.amount) + ", " +
                          q(fields.description) + " FROM " + q(fields.table) +
                          (after  ? " WHERE rowid > ?1"
                           : upTo ? " WHERE rowid <= ?1"
                                  : "") +
                          " ORDER BY rowid");
    if (!rows)
        return restated(rows.error(), failed);
    SqliteStatement& row = rows.value();
    if (after || upTo) {
        if (auto bound = row.bindInt64(1, after ? *after : *upTo); !bound)
            return restated(bound.error(), failed);
    }
    const std::int64_t sign = fields.ledger == ledger::Ledger::Deposits ? 1 : -1;
    LedgersRead read;
    size_t digest = 0;
    for (;;) {
        auto stepped = row.step();
        if (!stepped)
            return restated(stepped.error(), failed);
        if (!stepped.value())
            break;
        const QByteArrayView date = row.columnUtf8(1);
        const std::optional<std::int64_t> cents = centsOf(row, 2);
        const QByteArrayView text = row.columnUtf8(3);
        // The digest: rowid, date, amount and description, in the rowid's order.
        digest = qHashMulti(digest, row.columnInt64(0), date, cents.value_or(-1), cents.has_value(),
                            text);
        if (!cents)
            continue;
        const std::int64_t day = row.columnType(1) == SqliteType::Text ? isoDay(date) : 0;
        read.balanceCents = saturatingSum(read.balanceCents, sign * *cents);
        if (day != 0 && day <= upToDay)
            read.balanceUpToCents = saturatingSum(read.balanceUpToCents, sign * *cents);
        if (day != 0)
            counter.count(fields.ledger, day, *cents, text);
    }
    counter.finish(fields.ledger);
    read.digest = digest;
    return read;
}

// The middle rowid of a ledger long enough to be walked in halves; none for a shorter one. Its
// rowids as they are now: rows written after leave the halves whole, as they cover all rowids.
Result<std::optional<std::int64_t>> middleRowid(const QString& accountFile,
                                                const LedgerFields& fields, const QString& failed)
{
    auto opened = SqliteConnection::open(hostPath(accountFile), accountFile,
                                         SqliteConnection::OpenMode::ReadOnly);
    if (!opened)
        return opened.error();
    auto bounds = opened.value()->prepare("SELECT min(rowid), max(rowid) FROM " +
                                          quoteIdentifier(QLatin1String(fields.table)));
    if (!bounds)
        return restated(bounds.error(), failed);
    auto stepped = bounds.value().step();
    if (!stepped)
        return restated(stepped.error(), failed);
    if (!stepped.value() || bounds.value().columnType(0) != SqliteType::Integer)
        return std::optional<std::int64_t>();
    const std::int64_t first = bounds.value().columnInt64(0);
    const std::int64_t last = bounds.value().columnInt64(1);
    // Rowids may run from one end of the range to the other: the span is taken unsigned.
    const std::uint64_t span = std::uint64_t(last) - std::uint64_t(first);
    if (span < std::uint64_t(kHalvedRowids))
        return std::optional<std::int64_t>();
    return std::optional<std::int64_t>(first + std::int64_t(span / 2));
}

// Two walks at once, first on this thread and second on one of its own (here after first where
// none can be started): their sums, and their digests joined in that order.
template <typename First, typename Second>
Result<LedgersRead> atOnce(const First& first, const Second& second)
{
    std::future<Result<LedgersRead>> later;
    try {
        later = std::async(std::launch::async, second);
    } catch (const std::system_error&) {
        later = std::async(std::launch::deferred, second);
    }
    const Result<LedgersRead> one = first();
    const Result<LedgersRead> other = later.get();
    if (!one)
        return one.error();
    if (!other)
        return other.error();
    LedgersRead read;
    read.balanceCents = saturatingSum(one.value().balanceCents, other.value().balanceCents);
    read.balanceUpToCents =
        saturatingSum(one.value().balanceUpToCents, other.value().balanceUpToCents);
    read.digest = qHashMulti(0, one.value().digest, other.value().digest);
    return read;
}

// One ledger walked while prepare groups the movements on a thread of its own: a long one in two
// halves at once, their digests joined in rowid order.
Result<LedgersRead> readLedger(const QString& accountFile, const LedgerFields& fields,
                               std::int64_t upToDay, MovementGroups* groups,
                               const std::function<void()>& prepare, const QString& failed)
{
    const GroupsInMaking making(groups, prepare);
    auto middle = middleRowid(accountFile, fields, failed);
    if (!middle)
        return middle.error();
    if (!middle.value())
        return walkPart(accountFile, fields, upToDay, making, std::nullopt, std::nullopt, failed);
    const std::int64_t half = *middle.value();
    return atOnce(
        [&] { return walkPart(accountFile, fields, upToDay, making, std::nullopt, half, failed); },
        [&] { return walkPart(accountFile, fields, upToDay, making, half, std::nullopt, failed); });
}

} // namespace

Result<LedgersRead> readAccountLedgers(const QString& accountFile, const QDate& upTo,
                                       const LedgerWork& deposits, const LedgerWork& withdrawals,
                                       const QString& failed)
{
    // A reader of a file in WAL mode makes its log and index when they are missing and removes
    // them as it closes, unless another connection still holds the file. This one reads first
    // and closes last, after both walks: the files it made go with it, whichever walk ends
    // first.
    auto anchor = SqliteConnection::open(hostPath(accountFile), accountFile,
                                         SqliteConnection::OpenMode::ReadOnly);
    if (!anchor)
        return anchor.error();
    if (auto begun = anchor.value()->execScript("BEGIN"); !begun)
        return restated(begun.error(), failed);
    auto schema = anchor.value()->prepare("SELECT count(*) FROM sqlite_master");
    if (!schema)
        return restated(schema.error(), failed);
    if (auto stepped = schema.value().step(); !stepped)
        return restated(stepped.error(), failed);
    const std::int64_t upToDay = upTo.isValid() ? upTo.toJulianDay() : 0;
    const auto walk = [&](const LedgerFields& fields, const LedgerWork& work) {
        return readLedger(accountFile, fields, upToDay, work.groups, work.prepare, failed);
    };
    // The withdrawals on a thread of their own while this one walks the deposits.
    return atOnce([&] { return walk(kLedgers[0], deposits); },
                  [&] { return walk(kLedgers[1], withdrawals); });
}

} // namespace statements
