#include "platform/data/databasecheck.h"

#include "platform/core/programpath.h"
#include "platform/data/sqliteconnection.h"
#include "readingconnection_p.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace platform
{

namespace
{

constexpr char kSqliteHeader[] = "SQLite format 3";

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

DatabaseCheck fromSqlite(int rc, sqlite3* db, const QString& programPath, const QString& host)
{
    QString detail = QStringLiteral("%1: %2").arg(host, QString::fromUtf8(sqlite3_errstr(rc)));
    if (db)
        detail += QStringLiteral(" (%1)").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return problem(FileProblem::Locked,
                       QStringLiteral("Il file dei dati \"%1\" non si può leggere: %2.")
                           .arg(programPath, failureCause(rc)),
                       detail);
    case SQLITE_PERM:
    case SQLITE_AUTH:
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
Result<QStringList> columnsOf(sqlite3* db, const QString& table, int* rc)
{
    sqlite3_stmt* stmt = nullptr;
    *rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1) ORDER BY cid", -1, &stmt,
                             nullptr);
    QStringList names;
    if (*rc == SQLITE_OK) {
        const QByteArray utf8 = table.toUtf8();
        sqlite3_bind_text(stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        while ((*rc = sqlite3_step(stmt)) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        if (*rc == SQLITE_DONE)
            *rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    if (*rc != SQLITE_OK)
        return Error{};
    return names;
}

bool startsWithColumns(const QStringList& columns, const QStringList& leading)
{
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
// would drop as it closed.
DatabaseCheck checkFileItself(const QString& programPath, const QString& host,
                              ReadingConnection& connection)
{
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
    if (const int rc = connection.open(host); rc != SQLITE_OK)
        return problem(
            FileProblem::NotReadable, unreadable,
            QStringLiteral("open %1: %2").arg(host, QString::fromUtf8(sqlite3_errstr(rc))));
    qint64 size = 0;
    QByteArray header;
    if (const int rc = connection.readBytes(0, 100, &header);
        rc != SQLITE_OK || connection.fileSize(&size) != SQLITE_OK)
        return problem(
            FileProblem::NotReadable, unreadable,
            QStringLiteral("read %1: %2").arg(host, QString::fromUtf8(sqlite3_errstr(rc))));
    if (size == 0)
        return problem(FileProblem::Empty,
                       QStringLiteral("Il file dei dati \"%1\" è vuoto: non contiene i registri "
                                      "del conto.")
                           .arg(programPath),
                       QStringLiteral("zero length: ") + host);
    if (!header.startsWith(QByteArray(kSqliteHeader, sizeof kSqliteHeader)))
        return problem(FileProblem::NotDatabase,
                       QStringLiteral("Il file \"%1\" non è un file dei dati: non è un database.")
                           .arg(programPath),
                       QStringLiteral("no SQLite header: ") + host);
    if (header.size() < 100)
        return problem(FileProblem::Damaged, damagedMessage(programPath),
                       QStringLiteral("header cut short: ") + host);
    return {};
}

} // namespace

DatabaseCheck checkDatabaseFile(const QString& programPath, const QList<RequiredTable>& tables)
{
    const QString host = hostPath(programPath);
    // Read-only, so SQLite never creates, converts or writes the file; a program writing it is
    // waited for and then reported, rather than read half-written (see ReadingConnection).
    ReadingConnection connection;
    if (DatabaseCheck basic = checkFileItself(programPath, host, connection); !basic.ok())
        return basic;
    sqlite3* db = connection.db();
    sqlite3_busy_timeout(db, busyTimeoutMs());
    // The schema is read whole even when no table is asked for: a file that only starts like a
    // database is found here.
    int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);

    DatabaseCheck result;
    QStringList absent;
    for (const RequiredTable& table : tables) {
        if (rc != SQLITE_OK)
            break;
        auto columns = columnsOf(db, table.name, &rc);
        if (!columns)
            break;
        if (columns.value().isEmpty()) {
            absent << table.name;
        } else if (!startsWithColumns(columns.value(), table.leadingColumns)) {
            result = problem(
                FileProblem::MissingColumns,
                QStringLiteral("Nel file dei dati \"%1\" il registro \"%2\" non ha i "
                               "campi %3 nell'ordine richiesto.")
                    .arg(programPath, table.name, table.leadingColumns.join(QStringLiteral(", "))),
                QStringLiteral("%1: %2 has columns %3")
                    .arg(host, table.name, columns.value().join(QLatin1Char(','))));
            break;
        }
    }
    if (rc != SQLITE_OK)
        result = fromSqlite(rc, db, programPath, host);
    else if (result.ok() && !absent.isEmpty())
        result = problem(
            absent.size() == tables.size() ? FileProblem::NoTables : FileProblem::MissingTable,
            QStringLiteral("Il file dei dati \"%1\" non contiene %2 \"%3\".")
                .arg(programPath,
                     absent.size() == 1 ? QStringLiteral("il registro")
                                        : QStringLiteral("i registri"),
                     absent.join(QStringLiteral("\", \""))),
            QStringLiteral("%1: no table %2").arg(host, absent.join(QLatin1Char(','))));
    return result;
}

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
