#include "platform/data/ledgerimport.h"

#include "ledgertable_p.h"
#include "platform/core/programpath.h"
#include "platform/data/sqliteconnection.h"

#include <sqlite3.h>
#include <vector>

namespace platform
{

struct LedgerImport::Ledger {
    QString table;
    QStringList fields;
    bool straight = false;  // rows go into the ledger at once, not through the waiting table
    SqliteStatement insert; // straight into an empty ledger
    std::int64_t direct = 0;
};

namespace
{

Status bindRow(SqliteStatement& s, int first, const ImportRow& row)
{
    Status status = row.isoDate.isEmpty() ? s.bindNull(first) : s.bindText(first, row.isoDate);
    if (status)
        status = s.bindText(first + 1, row.description);
    if (status)
        status =
            row.cents ? s.bindDouble(first + 2, double(*row.cents) / 100.0) : s.bindNull(first + 2);
    return status;
}

ImportRow rowOf(sqlite3_stmt* stmt)
{
    ImportRow row;
    row.line = sqlite3_column_int64(stmt, 0);
    row.ledger = sqlite3_column_int(stmt, 1);
    if (sqlite3_column_type(stmt, 2) != SQLITE_NULL)
        row.isoDate = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)),
                                 sqlite3_column_bytes(stmt, 2));
    row.description = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)),
                                 sqlite3_column_bytes(stmt, 3));
    if (sqlite3_column_type(stmt, 4) != SQLITE_NULL)
        row.cents = sqlite3_column_int64(stmt, 4);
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
    SqliteConnection& c = *import->connection_;
    // The waiting rows go to a temporary file, never into memory.
    if (auto set = c.execScript("PRAGMA temp_store=FILE"); !set)
        return Error{import->failed_, set.error().detail};
    // One transaction from here to finish; only an import to be applied takes the write lock.
    if (auto begun = apply ? c.begin() : c.execScript("BEGIN"); !begun)
        return Error{import->failed_, begun.error().detail};
    for (const QString& table : tables) {
        auto ledger = std::make_unique<Ledger>();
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
        ledger->straight = apply && sqlite3_column_int(any.value().handle(), 0) == 0;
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

Status LedgerImport::stage(const ImportRow& row)
{
    static const char* const kStaging = R"sql(
CREATE TEMP TABLE incoming (line INTEGER, ledger INTEGER, d DATE, c TEXT, a REAL,
                            dup INTEGER NOT NULL DEFAULT 0);
)sql";
    if (!staged_) {
        if (auto made = connection_->execScript(kStaging); !made)
            return Error{failed_, made.error().detail};
        auto insert = connection_->prepare(
            "INSERT INTO temp.incoming (line, ledger, d, c, a) VALUES (?1, ?2, ?3, ?4, ?5)");
        if (!insert)
            return Error{failed_, insert.error().detail};
        staging_ = std::make_unique<SqliteStatement>(std::move(insert).value());
        staged_ = true;
    }
    SqliteStatement& s = *staging_;
    Status status = s.bindInt64(1, row.line);
    if (status)
        status = s.bindInt64(2, row.ledger);
    if (status)
        status = bindRow(s, 3, row);
    if (status)
        status = s.run();
    return status ? Status{} : Status{Error{failed_, status.error().detail}};
}

Status LedgerImport::add(const ImportRow& row)
{
    Ledger& ledger = *ledgers_.at(size_t(row.ledger));
    if (!ledger.straight)
        return stage(row);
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

Status LedgerImport::insertNew(ImportCounts* counts)
{
    // Nobody watches the rows go by: each ledger's new rows in one statement, in the order they
    // were staged (the file's), with the values the row by row path binds. "+ledger" keeps the
    // key index out: the table walked in rowid order needs no sort and no jumps.
    for (size_t i = 0; i < ledgers_.size(); ++i) {
        const Ledger& ledger = *ledgers_[i];
        if (ledger.straight)
            continue;
        const QByteArray sql = "INSERT INTO " + quoteIdentifier(ledger.table) + " (" +
                               quoteIdentifier(ledger.fields[0]) + ", " +
                               quoteIdentifier(ledger.fields[1]) + ", " +
                               quoteIdentifier(ledger.fields[2]) +
                               ") SELECT d, c, a FROM temp.incoming WHERE +ledger = " +
                               QByteArray::number(qulonglong(i)) + " AND dup = 0 ORDER BY rowid";
        if (auto inserted = connection_->execScript(sql); !inserted)
            return Error{failed_, inserted.error().detail};
        counts->added += connection_->changes();
    }
    auto duplicates = connection_->prepare("SELECT count(*) FROM temp.incoming WHERE dup <> 0");
    if (!duplicates)
        return Error{failed_, duplicates.error().detail};
    auto stepped = duplicates.value().step();
    if (!stepped || !stepped.value())
        return Error{failed_, stepped ? QStringLiteral("no count") : stepped.error().detail};
    counts->duplicates = sqlite3_column_int64(duplicates.value().handle(), 0);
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
        sqlite3_stmt* stmt = read.value().handle();
        if (sqlite3_column_int(stmt, 5) != 0) {
            ++counts->duplicates;
            continue;
        }
        const ImportRow row = rowOf(stmt);
        ++counts->added;
        if (shown_)
            shown_(row);
        if (apply) {
            Ledger& ledger = *ledgers_.at(size_t(row.ledger));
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
    for (const auto& ledger : ledgers_)
        counts.added += ledger->direct;
    if (staged_) {
        // The ledger is walked once and each of its rows looked up in the waiting rows' index.
        // CROSS JOIN keeps that order: without statistics the planner would rather walk the
        // waiting rows and scan the whole ledger for each, rows times rows. The date column is
        // declared DATE as in the ledger, so that the comparison's affinity lets the index be
        // used for the date too (the dates are ISO text either way, never numbers).
        if (auto indexed = connection_->execScript(
                "CREATE INDEX temp.incoming_key ON incoming (ledger, d, c)");
            !indexed)
            return Error{failed_, indexed.error().detail};
        for (size_t i = 0; i < ledgers_.size(); ++i) {
            const Ledger& ledger = *ledgers_[i];
            if (ledger.straight)
                continue;
            const QByteArray d = "l." + quoteIdentifier(ledger.fields[0]);
            // An incoming description has its tabs and line ends folded to blanks (fieldtext.h);
            // a row stored before that rule is the same movement when it differs only there.
            const QByteArray c = "replace(replace(replace(l." + quoteIdentifier(ledger.fields[1]) +
                                 ", char(9), ' '), char(10), ' '), char(13), ' ')";
            const QByteArray a = "l." + quoteIdentifier(ledger.fields[2]);
            const QByteArray sql =
                "UPDATE temp.incoming SET dup = 1 WHERE rowid IN (SELECT i.rowid FROM " +
                quoteIdentifier(ledger.table) +
                " AS l CROSS JOIN temp.incoming AS i ON i.ledger = " +
                QByteArray::number(qulonglong(i)) + " AND i.d = " + d + " AND i.c = " + c +
                " AND ((i.a IS NULL AND " + a + " IS NULL) OR round(i.a * 100) = round(" + a +
                " * 100)))";
            if (auto marked = connection_->execScript(sql); !marked)
                return Error{failed_, marked.error().detail};
        }
        auto written = apply && !shown_ ? insertNew(&counts) : walkNew(apply, &counts);
        if (!written)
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

} // namespace platform
