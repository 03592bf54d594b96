#pragma once

#include "platform/data/recordset.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <cstdint>
#include <memory>
#include <string_view>

namespace platform
{

// The rows of a record set as they stood when it was taken (RecordSet::snapshot), in the record
// set's order then. Nothing the record set does afterwards changes it (a write, an add, a delete,
// an undo, a sort in memory, the record set's end), and it may be read on any thread while the
// record set changes on its own. It shares the record set's memory: taking one copies none of the
// rows, and the record set copies a column only when it changes it while a snapshot lives.
class RecordSnapshot
{
public:
    // A cell as the snapshot holds it, read in place: nothing is copied.
    struct Cell {
        enum class Kind : std::uint8_t { Null, Number, Date, Text, Other };
        Kind kind = Kind::Null;
        double number = 0;
        std::int32_t day = 0;           // Date: the Julian day
        std::string_view utf8;          // Text: its bytes, valid while the snapshot lives
        const QString* other = nullptr; // Other: a value that does not fit its field, as text

        // As RecordSet::value gives a cell: QDate, double, QString, or a null QVariant.
        QVariant value() const;
    };

    ~RecordSnapshot();
    RecordSnapshot(const RecordSnapshot&) = delete;
    RecordSnapshot& operator=(const RecordSnapshot&) = delete;

    const QVector<Field>& fields() const;
    int recordCount() const;
    // Whether the rows stand in table order (ascending rowid), as a read of the plain table puts
    // them (see RecordSet::rowsInTableOrder).
    bool inTableOrder() const;
    // A cell of a valid field and row, as RecordSet::value would have given it then.
    Cell cell(int field, int row) const;
    // Asks for a cell to be brought into the cache, for a read soon after.
    void prefetch(int field, int row) const;

private:
    friend class RecordSet;
    struct Data;
    explicit RecordSnapshot(std::unique_ptr<Data> data);
    std::unique_ptr<Data> d_;
};

} // namespace platform
