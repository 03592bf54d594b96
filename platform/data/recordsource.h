#pragma once

#include "platform/core/result.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace platform
{

class SqliteConnection;

// What a record source asks for: a whole table in table order, or a table ordered by one field.
// Names are as written until resolveRecordSource replaces them with the names the file uses.
struct RecordSourceQuery {
    QString table;
    QString orderField; // empty for a plain table
    bool descending = false;
};

// Parses a record source: a table name alone, or
//   select * from <table> order by <field> [desc]
// with the words in any case and any blanks around and between them (at least one between two
// words). A name is letters, digits and underscores, not starting with a digit. Any other text is
// refused with an Italian message, so nothing but the choice of table and field reaches the SQL.
Result<RecordSourceQuery> parseRecordSource(const QString& text);

// The record source that orders a table by a field, in the form parseRecordSource reads back as
// the same order: " Select * from <table> Order By <field>", followed by " DESC " when
// descending. A table or field that is not a name is refused with the message parseRecordSource
// gives that text.
Result<QString> orderingRecordSource(const RecordSourceQuery& order);

// A field of a table as declared in the file.
struct ColumnInfo {
    QString name;
    QString declaredType;
};

// Checks the table and the order field against the file's schema, without regard to case, and
// puts in the names as the file spells them; returns the table's columns in table order.
Result<QVector<ColumnInfo>> resolveRecordSource(SqliteConnection& connection,
                                                RecordSourceQuery& query);

} // namespace platform
