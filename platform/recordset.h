#pragma once

#include "platform/result.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform
{

class SqliteConnection;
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
    // Inline, as the totals walk every record after each edit.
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
    std::optional<double> number(int field) const
    {
        if (unsigned(field) >= unsigned(numberColumns_.size()) || position_ >= count_ ||
            !numberColumns_[field])
            return std::nullopt;
        const double value = numberColumns_[field][position_];
        if (value != value) // no value is kept as NaN
            return std::nullopt;
        return value;
    }
    // The same by name; nothing too when there is no such field (see fieldIndex to tell apart).
    std::optional<double> fieldValue(const QString& name) const;

    // A cell for display and editing: QDate for a date, double for a number, QString for text,
    // a null QVariant for no value.
    QVariant value(int row, int field) const;

    // Writes a whole row (one value per field, in field order, as value() gives them). A value
    // that does not fit its field (a text in a date or amount field) is refused with an Italian
    // message and nothing is written.
    Status updateRecord(int row, const QVector<QVariant>& values);
    // Inserts a row and appends it; returns its row index.
    Result<int> addRecord(const QVector<QVariant>& values);
    Status deleteRecord(int row);

private:
    friend class DataSource;
    friend class RecordFinder; // walks the columns as they are kept
    RecordSet();
    void reachedEnd();
    // After the rows have been read or a row added: the cached sizes and column addresses.
    void syncColumns();

    struct Data;
    std::unique_ptr<Data> d_;
    // The cursor and the number of records, kept here so walking needs no call.
    int position_ = 0;
    int count_ = 0;
    std::vector<const double*> numberColumns_; // per field; null for a field not a number
};

} // namespace platform
