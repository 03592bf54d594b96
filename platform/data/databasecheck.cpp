/*
 * Finds out whether a database file can be used, working from the outside in: the file itself, its
 * header, the schema, then the required tables and their leading columns. The first check that
 * fails decides the kind of problem and the message for the user, so the order matters: a failure
 * of SQLite is put down to damage only because the header was recognised earlier. One read-only
 * connection, opened by the first check, serves the later ones. Whether the file can be written to
 * is a separate question, answered from file permissions without opening the database.
 */
#include "platform/data/databasecheck.h"

#include "platform/core/programpath.h"
#include "platform/data/sqliteconnection.h"

#include <QFileInfo>

namespace platform
{

namespace
{

// The counterpart of the empty DatabaseCheck that the checks below return when they find nothing
// wrong.
DatabaseCheck problem(FileProblem kind, const QString& message, const QString& detail)
{
    return DatabaseCheck{kind, Error{message, detail}};
}

QString damagedMessage(const QString& programPath)
{
    return QStringLiteral("Il file dei dati \"%1\" è danneggiato e non si può leggere: "
                          "ripristinare una copia di sicurezza.")
        .arg(programPath);
}

// A failure of SQLite on a file whose header is SQLite's.
DatabaseCheck fromSqlite(const SqliteConnection& connection, const Error& failure,
                         const QString& programPath, const QString& host)
{
    const QString detail = host + QStringLiteral(": ") + failure.detail;
    // The kind of failure comes from the connection and not from the Error, which supplies the
    // detail. Call this right after the failed call, before the connection is used for anything
    // else.
    switch (connection.lastFailure()) {
    // A file held by another program says nothing about its contents, so it is kept apart from
    // damage.
    case SqliteFailure::Busy:
        return problem(FileProblem::Locked,
                       QStringLiteral("Il file dei dati \"%1\" non si può leggere: %2.")
                           .arg(programPath, connection.lastFailureCause()),
                       detail);
    case SqliteFailure::Denied:
        return problem(FileProblem::NotReadable,
                       QStringLiteral("Il file dei dati \"%1\" non si può leggere: mancano i "
                                      "permessi di lettura.")
                           .arg(programPath),
                       detail);
    default:
        // The header is SQLite's (checked before), so a file SQLite will not read is damaged.
        return problem(FileProblem::Damaged, damagedMessage(programPath), detail);
    }
}

// The names of a table's columns in order; an empty list when the database has no such table.
Result<QStringList> columnsOf(SqliteConnection& connection, const QString& table)
{
    auto info = connection.prepare("SELECT name FROM pragma_table_info(?1) ORDER BY cid");
    if (!info)
        return info.error();
    if (auto bound = info.value().bindText(1, table.toUtf8()); !bound)
        return bound.error();
    QStringList names;
    for (;;) {
        auto stepped = info.value().step();
        if (!stepped)
            return stepped.error();
        if (!stepped.value())
            return names;
        names << info.value().columnText(0);
    }
}

// Columns "ID, Data, Note" start with "id, data", but not with "data, id": order counts, case does
// not, as in SQLite's own column names. Further columns after the leading ones are accepted, and
// an empty leading list matches any table.
bool startsWithColumns(const QStringList& columns, const QStringList& leading)
{
    // This also keeps columns[i] in range in the loop.
    if (columns.size() < leading.size())
        return false;
    for (qsizetype i = 0; i < leading.size(); ++i) {
        if (columns[i].compare(leading[i], Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// The kind of file and the header. The header is read through the connection's own file handle:
// the file may be open in another connection of this process, whose locks a descriptor of our own
// would drop as it closed. Read-only, so SQLite never creates, converts or writes the file; a
// program writing it is waited for and then reported, rather than read half-written.
DatabaseCheck checkFileItself(const QString& programPath, const QString& host,
                              std::unique_ptr<SqliteConnection>* connection)
{
    // QFileInfo follows links, so a link to nothing is reported as missing and a link to a folder
    // as not a database.
    const QFileInfo info(host);
    if (!info.exists())
        return problem(FileProblem::Missing,
                       QStringLiteral("Il file dei dati \"%1\" non esiste.").arg(programPath),
                       QStringLiteral("no file at ") + host);
    if (!info.isFile())
        return problem(FileProblem::NotDatabase,
                       QStringLiteral("\"%1\" non è un file dei dati: è una cartella o un file "
                                      "speciale.")
                           .arg(programPath),
                       QStringLiteral("not a regular file: ") + host);
    const QString unreadable = QStringLiteral("Il file dei dati \"%1\" non si può leggere: "
                                              "mancano i permessi di lettura.")
                                   .arg(programPath);
    auto opened = SqliteConnection::open(host, programPath, SqliteConnection::OpenMode::ReadOnly);
    // A file that cannot be opened is reported as unreadable, whatever the cause; the cause itself
    // goes into the detail.
    if (!opened)
        return problem(FileProblem::NotReadable, unreadable, opened.error().detail);
    *connection = std::move(opened.value());
    // SQLite's header takes up the first 100 bytes. A shorter file is expected to give fewer
    // bytes, which the last test below relies on.
    auto header = (*connection)->readBytes(0, 100);
    auto size = (*connection)->fileSize();
    if (!header || !size)
        return problem(FileProblem::NotReadable, unreadable,
                       (header ? size.error() : header.error()).detail);
    // Tested before the header, because an empty file has no header either and would be reported
    // as not being a database.
    if (size.value() == 0)
        return problem(FileProblem::Empty,
                       QStringLiteral("Il file dei dati \"%1\" è vuoto: non contiene i registri "
                                      "del conto.")
                           .arg(programPath),
                       QStringLiteral("zero length: ") + host);
    if (!header.value().startsWith(sqliteHeader()))
        return problem(FileProblem::NotDatabase,
                       QStringLiteral("Il file \"%1\" non è un file dei dati: non è un database.")
                           .arg(programPath),
                       QStringLiteral("no SQLite header: ") + host);
    // A file of 60 bytes that starts as SQLite's do gets here and is damaged; 60 bytes of plain
    // text were already refused above as no database.
    if (header.value().size() < 100)
        return problem(FileProblem::Damaged, damagedMessage(programPath),
                       QStringLiteral("header cut short: ") + host);
    return {};
}

// The first table that lacks its leading columns, and the names of those absent.
DatabaseCheck checkTables(SqliteConnection& connection, const QList<RequiredTable>& tables,
                          const QString& programPath, const QString& host)
{
    // Absent tables are gathered so that one message can name them all, while a table with the
    // wrong columns ends the check at once. With A absent and B lacking its columns, the answer is
    // MissingColumns for B and A goes unmentioned.
    QStringList absent;
    for (const RequiredTable& table : tables) {
        auto columns = columnsOf(connection, table.name);
        if (!columns)
            return fromSqlite(connection, columns.error(), programPath, host);
        if (columns.value().isEmpty()) {
            absent << table.name;
        } else if (!startsWithColumns(columns.value(), table.leadingColumns)) {
            return problem(
                FileProblem::MissingColumns,
                QStringLiteral("Nel file dei dati \"%1\" il registro \"%2\" non ha i "
                               "campi %3 nell'ordine richiesto.")
                    .arg(programPath, table.name, table.leadingColumns.join(QStringLiteral(", "))),
                QStringLiteral("%1: %2 has columns %3")
                    .arg(host, table.name, columns.value().join(QLatin1Char(','))));
        }
    }
    // This also covers an empty list of tables, which would otherwise pass the comparison of sizes
    // below and be reported as NoTables.
    if (absent.isEmpty())
        return {};
    // Of three tables asked for, two absent give MissingTable and three give NoTables. A single
    // table asked for and absent gives NoTables as well.
    return problem(
        absent.size() == tables.size() ? FileProblem::NoTables : FileProblem::MissingTable,
        QStringLiteral("Il file dei dati \"%1\" non contiene %2 \"%3\".")
            .arg(programPath,
                 absent.size() == 1 ? QStringLiteral("il registro") : QStringLiteral("i registri"),
                 absent.join(QStringLiteral("\", \""))),
        QStringLiteral("%1: no table %2").arg(host, absent.join(QLatin1Char(','))));
}

} // namespace

DatabaseCheck checkDatabaseFile(const QString& programPath, const QList<RequiredTable>& tables)
{
    const QString host = hostPath(programPath);
    // Filled in by checkFileItself, and set whenever that reports no problem, so it can be
    // dereferenced below without a test.
    std::unique_ptr<SqliteConnection> connection;
    if (DatabaseCheck basic = checkFileItself(programPath, host, &connection); !basic.ok())
        return basic;
    // The schema is read whole even when no table is asked for: a file that only starts like a
    // database is found here.
    if (auto read = connection->execScript("SELECT count(*) FROM sqlite_schema"); !read)
        return fromSqlite(*connection, read.error(), programPath, host);
    return checkTables(*connection, tables, programPath, host);
}

// isWritable is false for a missing file too, so the answer means something only for a file known
// to exist, for instance after checkDatabaseFile has passed it.
Status checkWritable(const QString& programPath)
{
    const QString host = hostPath(programPath);
    const QFileInfo info(host);
    if (!info.isWritable())
        return Error{QStringLiteral("Il file dei dati \"%1\" è di sola lettura: il programma non "
                                    "può salvarvi le modifiche. Togliere la sola lettura dal file "
                                    "(o ripristinarne una copia scrivibile) e riprovare.")
                         .arg(programPath),
                     QStringLiteral("not writable: ") + host};
    // The folder is asked about after the file, so when neither can be written to, the user is
    // told about the file first.
    const QFileInfo folder(info.absolutePath());
    if (!folder.isWritable())
        return Error{
            QStringLiteral("La cartella del file dei dati \"%1\" non permette di scrivere: "
                           "il programma non può creare accanto al file il registro delle "
                           "modifiche (-wal). Dare il permesso di scrittura sulla "
                           "cartella e riprovare.")
                .arg(programPath),
            QStringLiteral("folder not writable: ") + folder.absoluteFilePath()};
    return {};
}

} // namespace platform
