#pragma once

// The inside of a RecordSet, shared by recordset.cpp and the data source that fills it.

#include "platform/data/recordset.h"
#include "platform/data/recordsource.h"
#include "platform/data/sqliteconnection.h"

#include <cstdint>
#include <limits>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform
{

// One field's values, one entry per row, in the form its kind keeps them. A stored value that
// does not fit the kind (a text in a date or amount field) is kept as text in raw, by rowid, and
// shown as that text.
struct RecordColumn {
    static constexpr std::int32_t kNoDate = std::numeric_limits<std::int32_t>::min();
    static constexpr std::int32_t kRawDate = kNoDate + 1;
    static constexpr std::uint32_t kNoText = std::numeric_limits<std::uint32_t>::max();

    FieldKind kind = FieldKind::Text;
    std::vector<double> numbers;           // Number: NaN for no value (SQLite stores NaN as NULL)
    std::vector<std::int32_t> days;        // Date: Julian day, kNoDate or kRawDate
    std::vector<std::uint64_t> textStart;  // Text: offset into the record set's arena
    std::vector<std::uint32_t> textLength; // Text: UTF-8 length, kNoText for no value
    std::unordered_map<std::int64_t, QString> raw;
    // By rowid, the values the file holds in another storage class than the kind's own: numbers
    // in a date or text field, blobs anywhere. Kept for the order, which puts numbers before every
    // text and blobs after.
    std::unordered_map<std::int64_t, double> storedNumbers;
    std::unordered_set<std::int64_t> storedBlobs;
    // Text: each row's rank among the field's texts, from the last sort by it, moved with the
    // rows, for the next sort while no row has changed (textRanksStamp is the record set's
    // rowsWrittenSeen then, and there are as many ranks as rows): ordering the texts is most of
    // the cost of a sort by description, and a click on the same header turns the order over.
    std::vector<std::uint32_t> textRanks;
    std::uint64_t textRanksStamp = 0;
};

// A row's place in an order: its storage class, then a number that orders within it.
struct SortKey {
    int storageClass = 0; // 0 no value, 1 number, 2 text, 3 blob
    double number = 0;    // the number, the day, or the rank of the text among all texts
    std::uint32_t row = 0;
};

// A sort key in the form the radix sort takes, with its row.
struct SortWord {
    std::uint64_t word = 0; // the number in a form that orders as unsigned
    std::uint32_t row = 0;
    std::uint8_t storageClass = 0;
};

// A value ready for the file and for memory.
struct RecordCell {
    enum class Kind { Null, Number, Date, Text, Raw };
    Kind kind = Kind::Null;
    double number = 0;
    std::int32_t day = 0;
    QByteArray text; // Text and Raw as UTF-8; Date as ISO text
};

struct RecordSet::Data {
    std::shared_ptr<SqliteConnection> connection;
    RecordSourceQuery query;
    QByteArray rowidName; // the name that reaches the rowid in this table
    QByteArray selectSql; // the query a load reads the rows with
    QVector<Field> fields;
    std::vector<RecordColumn> columns;
    std::vector<std::int64_t> rowids;
    std::vector<char> arena;
    std::function<void()> cursorListener;
    QString lastFieldName; // the last name fieldValue looked up, and its index
    int lastFieldIndex = -1;

    // One update per set of fields written, by its SQL text: a write sets only the cells changed.
    std::map<QByteArray, SqliteStatement> updateStatements;
    SqliteStatement insertStatement;
    SqliteStatement deleteStatement;
    SqliteStatement rowStatement;
    SqliteStatement versionStatement;
    // PRAGMA data_version when the rows were read: it changes when another connection commits.
    std::int64_t dataVersion = 0;
    // A write found its row changed or removed by another program: memory is not the file.
    bool stale = false;
    // Whether memory still holds what a re-read would give, as far as this connection can tell:
    // true after a load, kept by each write of the record set's own that the file took as it was
    // written (noteOwnWrite), lost by one it changed on the way (a trigger, a field's affinity, a
    // rowid alias) and by a table whose rows an insert may replace unseen. Writes of other
    // programs are told by the data version, others through this connection by rowsWritten; an
    // undo or redo is not accounted for, so the next ordering reads the file.
    bool memoryIsFile = true;
    // The connection's rowsWritten for the table as the load and the own writes account for it.
    std::uint64_t rowsWrittenSeen = 0;
    std::uint64_t serial = nextSerial();
    std::function<void(RecordChange&&)> changeListener;
    SqliteStatement insertWithRowidStatement;
    // The many-row delete: every row read for the check, then deleted, by a list of rowids.
    SqliteStatement checkRowsStatement;
    SqliteStatement deleteRowsStatement;

    // Reads every row of the query into memory in one scan: beginLoad, then readRows through the
    // same connection.
    Status load(std::shared_ptr<SqliteConnection> connection, const RecordSourceQuery& query,
                const QVector<ColumnInfo>& columns);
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
    void readRow(sqlite3_stmt* stmt);
    void readNumber(RecordColumn& column, std::int64_t rowid, sqlite3_stmt* stmt, int c, int type);
    void readDate(RecordColumn& column, std::int64_t rowid, sqlite3_stmt* stmt, int c, int type);
    void readText(RecordColumn& column, sqlite3_stmt* stmt, int c, int type);
    void releaseSpareCapacity();
    // Puts the rows in the order of the query's order field, if it names one.
    void orderRows();
    QString readFailedMessage() const;

    // Puts the rows in the order of one field, as an ordering query on it would: the keys of the
    // rows, their order, and the rows moved into it.
    void sortRows(int field, bool descending);
    std::vector<SortKey> sortKeys(const RecordColumn& column) const;
    // sortKeys, or the keys from the ranks a sort kept (RecordColumn::textRanks).
    std::vector<SortKey> keptSortKeys(RecordColumn& column);
    static std::vector<std::uint32_t> orderOfKeys(const std::vector<SortKey>& keys,
                                                  bool descending);
    void permuteRows(const std::vector<std::uint32_t>& order);

    // After a write of the record set's own has reached the file and memory: row is the row
    // written, -1 for a deletion. Keeps memoryIsFile only when the connection wrote exactly that
    // one row into the table and the file holds the row as memory does.
    void noteOwnWrite(int row);
    // The same after a deletion of rows of memory: the connection removed exactly that many.
    void noteOwnDeletions(std::size_t rows);
    // Whether the rows in memory are exactly those a re-read would give now: memoryIsFile, not
    // stale, nobody else's rows through the connection, no commit of another program.
    bool holdsTheFile();
    // A re-read's order put in memory: the rows of a query ordered by field, with ties in rowid
    // order, whatever the order the rows are in now.
    void reorderRows(int field, bool descending);

    int count() const { return int(rowids.size()); }
    Result<RecordCell> convert(int field, const QVariant& value, const QString* storedRaw) const;
    Result<std::vector<RecordCell>> convertRow(const QVector<QVariant>& values, int row) const;
    Status bindRow(SqliteStatement& statement, const std::vector<RecordCell>& cells) const;
    // A text cell of a row: its bytes appended to the arena, or no value for null.
    void storeText(RecordColumn& column, std::size_t row, const QByteArray* utf8);
    void storeCell(int field, std::size_t row, const RecordCell& cell);
    // A cell as memory holds it, in the form convert() gives, to tell which cells a write changes.
    RecordCell cellAt(int field, int row) const;

    // What the file holds now at a row's rowid, compared with what memory shows of it; stored,
    // when given, receives the file's row as it is (for a row not Gone).
    enum class FileRow { Unchanged, Changed, Gone };
    Result<FileRow> fileRow(int row, StoredRow* stored = nullptr);
    // The file's row at a rowid as stored; nothing when there is none.
    Result<std::optional<StoredRow>> storedRow(std::int64_t rowid);
    // The one sequence of every write: begin, the write's own steps, commit. A write that fails
    // at any step leaves nothing in the file (the transaction rolls back). A failure to begin or
    // commit carries failedMessage; the steps phrase their own failures.
    Status inTransaction(const QString& failedMessage, const std::function<Status()>& steps);
    // Deletes the rows (indexes ascending, each once) from the file in one transaction, refused
    // whole with conflictMessage if the file holds any of them otherwise than memory does. With
    // keep, gives each row as the file held it (nothing for one gone already).
    Result<std::vector<std::optional<StoredRow>>> deleteFromFile(const std::vector<int>& rows,
                                                                 bool keep,
                                                                 const QString& failedMessage,
                                                                 const QString& conflictMessage);
    // Runs a write that must touch exactly one row.
    Status runOnOneRow(SqliteStatement& statement, const QString& failedMessage,
                       const char* whenNot);
    // The writes of applyChange, each of one row given whole as stored.
    Status writeStoredRow(std::int64_t rowid, const std::optional<StoredRow>& from,
                          const std::optional<StoredRow>& to, const QString& failedMessage);
    // Memory: rows dropped (indexes ascending, each once) or put in at final indexes (ascending)
    // in one pass over the columns; a stored value kept in memory as a read would keep it.
    void eraseRows(const std::vector<int>& rows);
    std::vector<int> insertRows(const std::vector<int>& finalIndexes,
                                const std::vector<std::int64_t>& newRowids);
    void storeStored(int field, std::size_t row, const StoredValue& value);
    // The index of each rowid in memory, -1 when not there: one pass over the rows.
    std::vector<int> indexesOf(const std::vector<std::int64_t>& wanted) const;
    static std::uint64_t nextSerial();
    // Whether a stored value (column c of a row statement) is exactly what memory holds of a
    // field: the same storage class as read (integer and real count as one, numbers) and the
    // same value.
    bool storedMatches(int field, int row, sqlite3_stmt* stmt, int c) const;
    Result<std::int64_t> readDataVersion();
    // The cached statement in slot, prepared from sql() at first use, reset and ready to bind.
    // The statement that reads one row's fields by its rowid, prepared once.
    Result<SqliteStatement*> rowByRowid();
    Result<SqliteStatement*> statement(SqliteStatement& slot,
                                       const std::function<QByteArray()>& sql);
};

// The kind of a field from its declared SQL type.
FieldKind fieldKindOf(const QString& declaredType);

// "yyyy-mm-dd" to a Julian day; nothing for anything else or a date that does not exist.
std::optional<std::int32_t> isoDateToJulianDay(const char* text, int length);

} // namespace platform
