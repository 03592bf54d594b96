#include "ledger/ledgerimport.h"

#include "ledgerkeys_p.h"
#include "ledgertable_p.h"
#include "platform/core/programpath.h"
#include "platform/data/sqliteconnection.h"

#include <vector>

namespace ledger
{

using namespace platform;

struct LedgerImport::Table {
    QString table;
    QStringList fields;
    bool empty = false;               // held no rows when the import began: nothing to compare with
    SqliteStatement insert;           // straight into the ledger
    std::unique_ptr<LedgerKeys> keys; // the rows it held, read at the first row for it
    std::int64_t direct = 0;
    std::int64_t duplicates = 0; // of the rows that did not wait
};

namespace
{

// The texts are bound in place: the row outlives the run of the statement.
Status bindRow(SqliteStatement& s, int first, const ImportRow& row)
{
    Status status =
        row.isoDate.isEmpty() ? s.bindNull(first) : s.bindTextUncopied(first, row.isoDate);
    if (status)
        status = s.bindTextUncopied(first + 1, row.description);
    if (status)
        status =
            row.cents ? s.bindDouble(first + 2, double(*row.cents) / 100.0) : s.bindNull(first + 2);
    return status;
}

ImportRow rowOf(const SqliteStatement& stmt)
{
    ImportRow row;
    row.line = stmt.columnInt64(0);
    row.ledger = Ledger(stmt.columnInt64(1));
    if (stmt.columnType(2) != SqliteType::Null)
        row.isoDate = stmt.columnUtf8(2).toByteArray();
    row.description = stmt.columnUtf8(3).toByteArray();
    if (stmt.columnType(4) != SqliteType::Null)
        row.cents = stmt.columnInt64(4);
    return row;
}

} // namespace

LedgerImport::LedgerImport() = default;
LedgerImport::~LedgerImport()
{
    // Statements before the connection; an unfinished import rolls back as the connection goes.
    staging_.reset();
    ledgers_.clear();
    if (connection_)
        connection_->rollback();
}

Result<std::unique_ptr<LedgerImport>> LedgerImport::open(const QString& accountFile,
                                                         const QStringList& tables, bool apply)
{
    std::unique_ptr<LedgerImport> import(new LedgerImport);
    import->failed_ = QStringLiteral("Impossibile importare i movimenti nel file dei dati \"%1\".")
                          .arg(accountFile);
    // An import only shown reads the file: read-only, it changes nothing and leaves nothing.
    auto opened = SqliteConnection::open(hostPath(accountFile), accountFile,
                                         apply ? SqliteConnection::OpenMode::ExistingFile
                                               : SqliteConnection::OpenMode::ReadOnly);
    if (!opened)
        return opened.error();
    import->connection_ = std::move(opened).value();
    import->apply_ = apply;
    SqliteConnection& c = *import->connection_;
    // The waiting rows go to a temporary file, never into memory.
    if (auto set = c.execScript("PRAGMA temp_store=FILE"); !set)
        return Error{import->failed_, set.error().detail};
    // One transaction from here to finish; only an import to be applied takes the write lock.
    if (auto begun = apply ? c.begin() : c.execScript("BEGIN"); !begun)
        return Error{import->failed_, begun.error().detail};
    for (const QString& table : tables) {
        auto ledger = std::make_unique<Table>();
        ledger->table = table;
        auto fields = ledgerFields(c, table);
        if (!fields)
            return fields.error();
        ledger->fields = fields.value();
        auto any = c.prepare("SELECT EXISTS (SELECT 1 FROM " + quoteIdentifier(table) + ")");
        if (!any)
            return Error{import->failed_, any.error().detail};
        auto stepped = any.value().step();
        if (!stepped)
            return Error{import->failed_, stepped.error().detail};
        ledger->empty = any.value().columnInt64(0) == 0;
        auto insert = c.prepare("INSERT INTO " + quoteIdentifier(table) + " (" +
                                quoteIdentifier(ledger->fields[0]) + ", " +
                                quoteIdentifier(ledger->fields[1]) + ", " +
                                quoteIdentifier(ledger->fields[2]) + ") VALUES (?1, ?2, ?3)");
        if (!insert)
            return Error{import->failed_, insert.error().detail};
        ledger->insert = std::move(insert).value();
        import->ledgers_.push_back(std::move(ledger));
    }
    return import;
}

Status LedgerImport::stage(const ImportRow& row, bool duplicate)
{
    static const char* const kStaging = R"sql(
CREATE TEMP TABLE incoming (line INTEGER, ledger INTEGER, d DATE, c TEXT, a REAL,
                            dup INTEGER NOT NULL DEFAULT 0);
)sql";
    if (!staged_) {
        if (auto made = connection_->execScript(kStaging); !made)
            return Error{failed_, made.error().detail};
        auto insert = connection_->prepare("INSERT INTO temp.incoming (line, ledger, d, c, a, dup) "
                                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        if (!insert)
            return Error{failed_, insert.error().detail};
        staging_ = std::make_unique<SqliteStatement>(std::move(insert).value());
        staged_ = true;
    }
    SqliteStatement& s = *staging_;
    Status status = s.bindInt64(1, row.line);
    if (status)
        status = s.bindInt64(2, int(row.ledger));
    if (status)
        status = bindRow(s, 3, row);
    if (status)
        status = s.bindInt64(6, duplicate ? 1 : 0);
    if (status)
        status = s.run();
    return status ? Status{} : Status{Error{failed_, status.error().detail}};
}

Result<LedgerKeys*> LedgerImport::keysOf(Table& ledger)
{
    if (ledger.empty)
        return nullptr;
    if (!ledger.keys) {
        // Before the first row written into this ledger: the keys are the rows it held.
        auto keys = LedgerKeys::read(*connection_, ledger.table, ledger.fields, failed_);
        if (!keys)
            return keys.error();
        ledger.keys = std::move(keys).value();
    }
    return ledger.keys.get();
}

Result<bool> LedgerImport::isHeld(Table& ledger, const ImportRow& row)
{
    auto keys = keysOf(ledger);
    if (!keys)
        return keys.error();
    return keys.value() ? keys.value()->holds(row) : Result<bool>(false);
}

Status LedgerImport::add(std::span<const ImportRow> rows)
{
    for (const ImportRow& row : rows) {
        auto keys = keysOf(*ledgers_.at(size_t(row.ledger)));
        if (!keys)
            return keys.error();
        if (keys.value())
            keys.value()->expect(row);
    }
    for (const ImportRow& row : rows) {
        if (auto added = add(row); !added)
            return added;
    }
    return {};
}

Status LedgerImport::add(const ImportRow& row)
{
    Table& ledger = *ledgers_.at(size_t(row.ledger));
    auto held = isHeld(ledger, row);
    if (!held)
        return held.error();
    // A row goes into its ledger at once, unless nothing is written or someone watches the new
    // rows of a ledger that had rows: those wait, to be shown in the file's order once every line
    // was read.
    if (!apply_ || (shown_ && !ledger.empty))
        return stage(row, held.value());
    if (held.value()) {
        ++ledger.duplicates;
        return {};
    }
    Status status = bindRow(ledger.insert, 1, row);
    if (status)
        status = ledger.insert.run();
    if (!status)
        return Error{failed_, status.error().detail};
    ++ledger.direct;
    if (shown_)
        shown_(row);
    return {};
}

Status LedgerImport::walkNew(bool apply, ImportCounts* counts)
{
    // rowid: the order the rows were staged in, the file's.
    auto read = connection_->prepare(
        "SELECT line, ledger, d, c, round(a * 100), dup FROM temp.incoming ORDER BY rowid");
    if (!read)
        return Error{failed_, read.error().detail};
    for (;;) {
        auto stepped = read.value().step();
        if (!stepped)
            return Error{failed_, stepped.error().detail};
        if (!stepped.value())
            return {};
        const SqliteStatement& stmt = read.value();
        if (stmt.columnInt64(5) != 0) {
            ++counts->duplicates;
            continue;
        }
        const ImportRow row = rowOf(stmt);
        ++counts->added;
        if (shown_)
            shown_(row);
        if (apply) {
            Table& ledger = *ledgers_.at(size_t(row.ledger));
            Status status = bindRow(ledger.insert, 1, row);
            if (status)
                status = ledger.insert.run();
            if (!status)
                return Error{failed_, status.error().detail};
        }
    }
}

Result<ImportCounts> LedgerImport::finish(bool apply)
{
    ImportCounts counts;
    for (const auto& ledger : ledgers_) {
        counts.added += ledger->direct;
        counts.duplicates += ledger->duplicates;
    }
    if (staged_) {
        if (auto written = walkNew(apply, &counts); !written)
            return written.error();
    }
    if (!apply) {
        connection_->rollback();
        return counts;
    }
    if (auto committed = connection_->commit(); !committed)
        return Error{failed_, committed.error().detail};
    return counts;
}

} // namespace ledger
