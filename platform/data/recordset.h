#pragma once

#include "platform/core/hundredthstotal.h"
#include "platform/core/result.h"
#include "platform/data/recordchange.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace platform
{

class SqliteConnection;
class RecordSnapshot;
struct RecordSourceQuery;

// How a field's values are kept and shown: dates as ISO text in the file and QDate in memory,
// amounts as numbers, descriptions as text. Taken from the field's declared type.
enum class FieldKind { Date, Text, Number };

struct Field {
    QString name;
    FieldKind kind = FieldKind::Text;
};

// The rows one re-read of a data source delivered, in the order of its record source, with a
// current-record cursor. Values are held in memory, so walking and showing rows asks nothing of
// the file; every change is written to the file at once, in its own transaction, and only then
// to memory, so a refused write leaves both as they were.
//
// Other programs may write the file meanwhile (the set-up tool, a spreadsheet, sqlite3). A row
// is written or deleted only while the file still holds it exactly as it was read, and an update
// sets only the cells whose value changed; a row changed elsewhere is refused and leaves the
// record set stale, to be read again.
//
// Rows added through addRecord are appended after the last row whatever the order of the record
// source; the next re-read puts them in place.
class RecordSet
{
public:
    ~RecordSet();
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    const QVector<Field>& fields() const;
    // The index of a field by name, without regard to case; -1 when there is none.
    int fieldIndex(const QString& name) const;

    int recordCount() const { return count_; }

    // The cursor. A fresh record set stands on its first record (at end-of-records when empty).
    // Moving on from the last record reaches end-of-records; position() is then recordCount().
    void moveFirst() { position_ = 0; }
    void moveNext()
    {
        if (position_ < count_ && ++position_ == count_)
            reachedEnd();
    }
    bool eof() const { return position_ >= count_; }
    int position() const { return position_; }
    void setPosition(int row);

    // Called when a walk has ended: each time moveNext reaches end-of-records. The bound grid
    // uses it to let its current row follow the cursor.
    void setCursorListener(std::function<void()> listener);

    // The value of a field of the current record as a number: nothing when it has no value or is
    // not a number. field is an index from fieldIndex.
    std::optional<double> number(int field) const;
    // The exact total of a number field's values over every record (see HundredthsTotal), kept
    // with every change of the rows, so asking costs nothing; nothing for a field not a number.
    std::optional<HundredthsTotal> numberTotal(int field) const;
    // The same by name; nothing too when there is no such field (see fieldIndex to tell apart).
    std::optional<double> fieldValue(const QString& name) const;

    // A cell for display and editing: QDate for a date, double for a number, QString for text,
    // a null QVariant for no value.
    QVariant value(int row, int field) const;

    // What readCells hands over of each cell, in the forms memory keeps them.
    class CellReader
    {
    public:
        virtual ~CellReader() = default;
        virtual void noValue() = 0;
        virtual void number(double value) = 0;
        virtual void date(std::int32_t julianDay) = 0;
        // A text field's value, valid during the call.
        virtual void text(std::string_view utf8) = 0;
        // A value that does not fit its field (a text in a date or amount field), as value()
        // gives it.
        virtual void otherText(const QString& text) = 0;
    };
    // One field's cells of the given rows, in that order, each handed to the reader as value()
    // would give it but without a value object: a copy of a column of a million rows is one walk
    // of it. Every row must be a valid index.
    void readCells(int field, const std::vector<int>& rows, CellReader& reader) const;
    // The rows in table order (ascending rowid), as a read of the plain table puts them: an
    // ordering query, a sort in memory or rows added since the read leave memory in another.
    std::vector<int> rowsInTableOrder() const;
    // The table the rows are of, as the file spells it.
    QString table() const;
    // The rows as they are now, in their order now, for a reader that keeps them while this
    // record set goes on changing (a report's preview, a save on another thread): see
    // recordsnapshot.h. Copies nothing of the rows.
    std::shared_ptr<const RecordSnapshot> snapshot() const;
    // Puts the rows in the order an ordering query on one field (an index from fieldIndex)
    // would give them, were memory the file: ties in rowid order, whatever the order they stand
    // in now; then the cursor is on the first record. Reads nothing of the file, so holdsTheFile()
    // tells whether the order is also a read's. Nothing happens for an index of no field.
    void reorder(int field, bool descending);
    // Whether the rows in memory are, in some order, exactly those a read of the file would give
    // now: nothing refused, no commit of another program, and every write since the read this
    // record set's own that the file took as written. The test an ordering in memory makes before
    // it spares the file a read. Cheap: one pragma.
    bool holdsTheFile() const;

    // Writes a row given whole (one value per field, in field order, as value() gives them):
    // only the cells whose value differs from what memory holds reach the file, so a stored
    // value the user left alone keeps its form there. A value that does not fit its field (a
    // text in a date or amount field) is refused with an Italian message and nothing is written.
    // So is a row another program has changed or removed since it was read: the record set is
    // then stale.
    Status updateRecord(int row, const QVector<QVariant>& values);
    // Inserts a row and appends it; returns its row index.
    Result<int> addRecord(const QVector<QVariant>& values);
    // Deletes a row only while the file holds it as it was read; a row changed elsewhere is
    // refused and the record set is then stale. A row already gone from the file is deleted from
    // memory too, as the file is already as asked.
    Status deleteRecord(int row);
    // Deletes rows (indexes in any order) in one transaction, each as deleteRecord would: all of
    // them, or none when one is refused or the file fails part-way. Memory loses the rows in one
    // pass, so deleting k of n rows costs one walk of the columns, not k.
    Status deleteRecords(std::vector<int> rows);

    // Called after each write of this record set that changed the file (updateRecord, addRecord,
    // deleteRecord(s)), with what it did, for a history of changes to take back. Not called for
    // applyChange.
    void setChangeListener(std::function<void(RecordChange&&)> listener);
    // Takes back a change of a record set on this same file and table (Undo), or writes it again
    // after it was taken back (Redo), in one transaction. Every row must still hold in the file
    // exactly what the change left there (Undo) or found there (Redo); when one does not, another
    // program has changed it meanwhile, the change is refused with an Italian message and nothing
    // is written. Memory follows the file: a row that comes back goes to its old place when this
    // is the record set that wrote the change, else to its place in table order (the plain table)
    // or after the last row (an ordering query).
    Status applyChange(const RecordChange& change, ChangeDirection direction);
    // Tells this record set from every other one of the process, even one at the same address.
    std::uint64_t serial() const;

    // A stamp that grows with every change of the rows in memory: a row written, added or
    // deleted, a change applied, the rows read or put in a new order (which hands them to a new
    // record set). Stamps are drawn from one count for the whole process, so one record set's
    // never passes for another's.
    std::uint64_t changeCount() const { return changes_; }
    // One row added, rewritten or deleted, as value() gave its cells before and after the write.
    struct RowEdit {
        std::optional<QVector<QVariant>> before; // nothing: a row added
        std::optional<QVector<QVariant>> after;  // nothing: a row deleted
    };
    // Every change since changeCount() was `since`, in order, when each was a single row added
    // or rewritten and the last few are still kept; nothing otherwise (rows deleted, a change
    // applied, a read, or too many changes since): the caller then walks the rows again. A
    // follower of the rows (a fold of a column) catches up with one edit without that walk.
    std::optional<std::vector<RowEdit>> editsSince(std::uint64_t since) const;

    // Writes that span several record sets on one file (each a table's rows, all through the same
    // connection: the data sources of one file share it) in one transaction, all or nothing. A
    // record set appears once. See recordbatch.cpp.
    struct RowsToAdd {
        RecordSet* recordset = nullptr;
        std::vector<QVector<QVariant>> rows; // each as addRecord takes it
    };
    // Inserts every row, each as addRecord would, and appends it to its record set; then
    // beforeCommit runs, still inside the transaction (a copy of the file as it was, taken
    // through another connection, sees none of the rows). Any failure, beforeCommit's too,
    // writes nothing and leaves memory as it was. Each record set then announces one change
    // that holds all its rows, so one undo takes them all back.
    static Status addRecordsTogether(const std::vector<RowsToAdd>& batches,
                                     const std::function<Status()>& beforeCommit = {});
    struct ChangeToApply {
        RecordSet* recordset = nullptr;
        const RecordChange* change = nullptr;
    };
    // applyChange for each, in one transaction: every change is checked and written, or none.
    static Status applyChangesTogether(const std::vector<ChangeToApply>& changes,
                                       ChangeDirection direction);

    // True once a write or delete was refused because another program had changed or removed its
    // row: what memory holds is no longer the file, and the data source wants a re-read.
    bool isStale() const;
    // Whether another program has committed a change to the file since these rows were read.
    // The data sources of this program on one file share one connection, whose own writes do not
    // count. Cheap: one pragma, nothing read of the rows. True too when the file cannot tell.
    bool changedElsewhere() const;

private:
    friend class DataSource;
    friend class RecordFinder; // walks the columns as they are kept
    RecordSet();
    void reachedEnd();
    // After the rows have been read, added or deleted: the cached number of records, and a
    // change no edit describes.
    void syncColumns();
    QVector<QVariant> rowValues(int row) const;
    void noteEdit(RowEdit&& edit);
    // The cursor after a change applied: erased and placed as Data::Applied gives them.
    void followApplied(const std::vector<int>& erased, const std::vector<int>& placed,
                       int countBefore);

    struct Data;
    std::unique_ptr<Data> d_;
    // The cursor and the number of records, kept here so walking needs no call.
    int position_ = 0;
    int count_ = 0;
    // The changes since the last one no edit describes (at stamp journalFrom_), each with its
    // stamp.
    std::uint64_t changes_ = 0;
    std::uint64_t journalFrom_ = 0;
    std::deque<std::pair<std::uint64_t, RowEdit>> journal_;
};

} // namespace platform
