/*
 * Turns the text of a record source into a table and an optional order field, writes such text
 * back, and matches both names against the schema of an SQLite file. Parsing and writing touch no
 * database and share one name test, so text written here parses again. Resolving needs a
 * connection and a filled query, whose names it overwrites. Refusals made here pair an Italian
 * message with a short English detail.
 */
#include "platform/data/recordsource.h"

#include "platform/data/sqliteconnection.h"

#include <QRegularExpression>
#include <QStringList>

namespace platform
{

namespace
{

bool isName(const QString& word)
{
    if (word.isEmpty() || !(word[0].isLetter() || word[0] == QLatin1Char('_')))
        return false;
    for (const QChar c : word) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

bool isWord(const QString& token, const char* word)
{
    return token.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

Error refused(const QString& text, const QString& why)
{
    return Error{QStringLiteral("L'origine dei dati \"%1\" non è valida: si attende il nome di una "
                                "tabella oppure \"Select * from tabella Order By campo\", con "
                                "\"DESC\" facoltativo.")
                     .arg(text.trimmed()),
                 why};
}

} // namespace

Result<RecordSourceQuery> parseRecordSource(const QString& text)
{
    // Skipping empty parts drops the outer blanks that orderingRecordSource writes. Empty or blank
    // text gives no tokens and is refused below by the word count.
    const QStringList tokens =
        text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    RecordSourceQuery query;
    if (tokens.size() == 1) {
        if (!isName(tokens[0]))
            return refused(text, QStringLiteral("not a table name"));
        query.table = tokens[0];
        return query;
    }
    // "Select * from Clienti Order By Nome" is seven words, and a trailing DESC makes eight. The
    // check also keeps the indexes used below in range.
    if (tokens.size() != 7 && tokens.size() != 8)
        return refused(text, QStringLiteral("wrong number of words: %1").arg(tokens.size()));
    if (!isWord(tokens[0], "select") || tokens[1] != QLatin1String("*") ||
        !isWord(tokens[2], "from") || !isWord(tokens[4], "order") || !isWord(tokens[5], "by"))
        return refused(text, QStringLiteral("not an ordering query"));
    if (!isName(tokens[3]) || !isName(tokens[6]))
        return refused(text, QStringLiteral("table or field is not a name"));
    if (tokens.size() == 8 && !isWord(tokens[7], "desc"))
        return refused(text, QStringLiteral("unknown word after the field: ") + tokens[7]);
    query.table = tokens[3];
    query.orderField = tokens[6];
    query.descending = tokens.size() == 8;
    return query;
}

Result<QString> orderingRecordSource(const RecordSourceQuery& order)
{
    QString source = QStringLiteral(" Select * from ") + order.table +
                     QStringLiteral(" Order By ") + order.orderField;
    if (order.descending)
        source += QStringLiteral(" DESC ");
    // Checked after the text is built, so that the message can quote it. An empty order field
    // fails too: a plain table has no form here.
    if (!isName(order.table) || !isName(order.orderField))
        return refused(source, QStringLiteral("table or field is not a name"));
    return source;
}

Result<QVector<ColumnInfo>> resolveRecordSource(SqliteConnection& connection,
                                                RecordSourceQuery& query)
{
    // In LIKE a bare underscore matches any character, so it is escaped to leave out just the
    // names beginning with "sqlite_". Views are not found, as their type is not 'table'.
    auto tables = connection.prepare(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
        "ESCAPE '\\'");
    if (!tables)
        return tables.error();
    QString table;
    for (;;) {
        auto stepped = tables.value().step();
        if (!stepped)
            return stepped.error();
        if (!stepped.value())
            break;
        const QString name = tables.value().columnText(0);
        if (name.compare(query.table, Qt::CaseInsensitive) == 0) {
            table = name;
            break;
        }
    }
    // The loop may stop at a match with rows still to come; the reset ends that read before the
    // next statement runs.
    tables.value().reset();
    if (table.isEmpty())
        return Error{QStringLiteral("La tabella \"%1\" non esiste nel file dei dati \"%2\".")
                         .arg(query.table, connection.programPath()),
                     QStringLiteral("no table named %1").arg(query.table)};

    auto info = connection.prepare("SELECT name, type FROM pragma_table_info(?1)");
    if (!info)
        return info.error();
    if (auto bound = info.value().bindText(1, table.toUtf8()); !bound)
        return bound.error();
    QVector<ColumnInfo> columns;
    for (;;) {
        auto stepped = info.value().step();
        if (!stepped)
            return stepped.error();
        if (!stepped.value())
            break;
        columns.push_back(ColumnInfo{info.value().columnText(0), info.value().columnText(1)});
    }
    info.value().reset();
    // Set before the order field is checked: if that check fails, the caller's query already holds
    // the file's spelling of the table.
    query.table = table;

    if (!query.orderField.isEmpty()) {
        QString field;
        for (const ColumnInfo& column : columns) {
            if (column.name.compare(query.orderField, Qt::CaseInsensitive) == 0)
                field = column.name;
        }
        if (field.isEmpty())
            return Error{QStringLiteral("Il campo \"%1\" non esiste nella tabella \"%2\".")
                             .arg(query.orderField, table),
                         QStringLiteral("no field named %1").arg(query.orderField)};
        query.orderField = field;
    }
    return columns;
}

} // namespace platform
