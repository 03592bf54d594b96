#pragma once

// The inside of a RecordSet, shared by its sources and the data source that fills it: the load
// and the own-write accounting (recordset.cpp), the order in memory (its RecordOrder,
// recordorder.cpp) and the writes (recordwrites.cpp over the plans of rowwrite_p.h, the delete in
// recorddelete.cpp, undo and redo in recordundo.cpp), over the column store (recordcolumns_p.h).

#include "platform/data/recordset.h"
#include "platform/data/recordsource.h"
#include "platform/data/sqliteconnection.h"
#include "recordcolumns_p.h"
#include "recordorder_p.h"
#include "rowwrite_p.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace platform
{

struct RecordSet::Data {
    std::shared_ptr<SqliteConnection> connection;
    RecordSourceQuery query;
    QByteArray rowidName; // the name that reaches the rowid in this table
    QByteArray selectSql; // the query a load reads the rows with
    QVector<Field> fields;
    RecordColumns store;
    std::function<void()> cursorListener;
    QString lastFieldName; // the last name fieldValue looked up, and its index
    int lastFieldIndex = -1;

    // The statements of the writes, each prepared at its first use (statement()). One update per
    // set of fields written, by its SQL text: a write sets only the cells changed.
    std::map<QByteArray, SqliteStatement> updateStatements;
    SqliteStatement insertStatement;
    SqliteStatement insertWithRowidStatement;
    SqliteStatement deleteStatement;
    SqliteStatement rowStatement;      // a row read back by its rowid
    SqliteStatement triggersStatement; // whether the table has a trigger
    // The many-row delete: every row read for the check, then deleted, by a list of rowids.
    SqliteStatement checkRowsStatement;
    SqliteStatement deleteRowsStatement;

    // PRAGMA data_version when the rows were read: it changes when another connection commits.
    std::int64_t dataVersion = 0;
    SqliteStatement versionStatement;
    // A write found its row changed or removed by another program: memory is not the file.
    bool stale = false;
    // Whether memory still holds what a re-read would give, as far as this connection can tell:
    // true after a load, kept by each write of the record set's own that the file took as it was
    // written (noteOwnWrite, noteOwnRows: an undo or redo too), lost by one it changed on the way
    // (a trigger, a field's affinity, a rowid alias) and by a table whose rows an insert may
    // replace unseen. Writes of other programs are told by the data version, others through this
    // connection by rowsWritten.
    bool memoryIsFile = true;
    // The table's declaration may let an insert replace a row (an ON CONFLICT REPLACE): a row
    // put back under its rowid is then looked for first, where otherwise the insert refuses a
    // rowid taken.
    bool insertMayReplace = false;
    // The connection's rowsWritten for the table as the load and the own writes account for it.
    std::uint64_t rowsWrittenSeen = 0;
    std::uint64_t serial = nextSerial();
    std::function<void(RecordChange&&)> changeListener;
    // The order of the rows in memory, with the buffers of its sorts.
    RecordOrder order;

    int count() const { return int(store.count()); }

    // --- the load (recordset.cpp) ---

    // The steps of a load. beginLoad takes the connection the record set writes through, its
    // data version and the fields; readRows scans the rows through the given connection, which
    // may be another one on the same file, so two record sets can be read at the same time on
    // two threads, and puts them in the query's order.
    Status beginLoad(std::shared_ptr<SqliteConnection> connection, const RecordSourceQuery& query,
                     const QVector<ColumnInfo>& columns);
    Status readRows(SqliteConnection& from);
    Status takeDataVersion();
    // Whether an insert into the table may silently remove other rows (an ON CONFLICT REPLACE in
    // its declaration); memory then never counts as the file.
    Status checkReplacingConstraints();
    Status chooseRowidName(const QVector<ColumnInfo>& columns);
    // The fields and columns from the table's, and the query that reads them (selectSql).
    void declareFields(const QVector<ColumnInfo>& columns);
    // Room in the columns for the rows the table holds now.
    void reserveRows(SqliteConnection& from);
    // Puts the rows in the order of the query's order field, if it names one.
    void orderRows();
    QString readFailedMessage() const;

    // --- the order in memory (recordorder.cpp) ---

    // Puts the rows in the order of one field, as an ordering query on it would (ties in rowid
    // order, whatever the order they stand in now), and the query then names that order.
    void orderBy(int field, bool descending);

    // --- what memory holds of the file (recordset.cpp) ---

    // Whether the rows in memory are exactly those a re-read would give now: memoryIsFile, not
    // stale, nobody else's rows through the connection, no commit of another program.
    bool holdsTheFile();
    Result<std::int64_t> readDataVersion();
    // The cached statement in slot, prepared from sql() at first use, reset and ready to bind.
    Result<SqliteStatement*> statement(SqliteStatement& slot,
                                       const std::function<QByteArray()>& sql);
    static std::uint64_t nextSerial();

    // --- the writes (recordwrites.cpp, recorddelete.cpp, recordundo.cpp) ---
    // Each checks the rows against the file, writes them in one transaction, then updates memory
    // and gives the change kept for undo (nothing when nobody listens or nothing was written),
    // for the record set to announce once its cursor follows.

    using Written = std::optional<RecordChange>;
    struct Added {
        int row = 0;
        Written change;
    };
    // Where the rows of memory went in a change taken back or written again: the indexes erased
    // (ascending, as they were before) and those put back (ascending, where they are now).
    struct Applied {
        std::vector<int> erased;
        std::vector<int> placed;
    };
    Result<Written> update(int row, const QVector<QVariant>& values);
    Result<Added> add(const QVector<QVariant>& values);
    // rows ascending, each once, not empty.
    Result<Written> remove(const std::vector<int>& rows);
    Result<Applied> apply(const RecordChange& change, ChangeDirection direction);
    void announce(Written&& change);

    // The steps of the writes.
    Result<std::vector<RecordCell>> convertRow(const QVector<QVariant>& values, int row) const;
    // The statement of a plan's shape, its SQL text built here alone; a plan run on exactly one
    // row.
    Result<SqliteStatement*> writeStatement(const RowWrite& plan);
    Status runWrite(SqliteStatement& statement, const RowWrite& plan, const QString& failedMessage);
    // The one sequence of every write: begin, the write's own steps, commit. A write that fails
    // at any step leaves nothing in the file (the transaction rolls back). A failure to begin or
    // commit carries failedMessage; the steps phrase their own failures.
    Status inTransaction(const QString& failedMessage, const std::function<Status()>& steps);

    // What the file holds now at a row's rowid, compared with what memory shows of it; stored,
    // when given, receives the file's row as it is (for a row not Gone).
    enum class FileRow { Unchanged, Changed, Gone };
    Result<FileRow> fileRow(int row, StoredRow* stored = nullptr);
    // The update's check: the row as memory holds it, or the record set is stale.
    Status checkUnchanged(int row, StoredRow* before);
    // The change kept for undo: the row as the file holds it after the write.
    Status keepAfter(RecordChange::Row& written, const QString& failedMessage);
    // The file's row at a rowid as stored; nothing when there is none.
    Result<std::optional<StoredRow>> storedRow(std::int64_t rowid);
    // Reads the file's row at a rowid (its fields from column 0 of a statement prepared once)
    // through read; false, read not called, when there is none.
    Result<bool> withRowByRowid(std::int64_t rowid,
                                const std::function<void(const SqliteStatement&)>& read);

    // The many-row delete: the rows (indexes ascending, each once) deleted from the file in one
    // transaction, refused whole with conflictMessage if the file holds any of them otherwise
    // than memory does. With keep, gives each row as the file held it, ascending by index, for
    // the change kept for undo (nothing for one gone already).
    Result<std::vector<RecordChange::Row>> deleteFromFile(const std::vector<int>& rows, bool keep,
                                                          const QString& failedMessage,
                                                          const QString& conflictMessage);
    // The steps of deleteFromFile, with what they share (recorddelete_p.h).
    struct ManyRowDelete;

    // The steps of apply: the file, then memory.
    Status applyToFile(const RecordChange& change, bool undo);
    // One row of a change written, after the check that the file holds it as the change left or
    // found it. insertChecks: a row put back under its rowid is checked by its insert alone.
    Status applyRow(const RecordChange::Row& row, bool undo, bool insertChecks,
                    const QString& failed, const QString& conflict);
    // Whether the table has a trigger, which could act before an insert's own check.
    Result<bool> tableHasTriggers();
    std::vector<int> applyInPlace(const RecordChange& change, bool undo);
    std::vector<int> putBack(const RecordChange& change, bool undo);

    // After a write of the record set's own has reached the file and memory: row is the row
    // written, -1 for a deletion. Keeps memoryIsFile only when the connection wrote exactly that
    // one row into the table and the file holds the row as memory does.
    void noteOwnWrite(int row);
    // The same after a write of many rows that memory followed (a deletion, a change taken back
    // or written again): the connection wrote exactly that many rows into the table. A change's
    // rows are values the file held in the table, which it takes back as they were.
    void noteOwnRows(std::size_t rows);
};

} // namespace platform
