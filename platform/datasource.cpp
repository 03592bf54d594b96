#include "platform/datasource.h"

#include "platform/programpath.h"
#include "platform/recordsetdata.h"
#include "platform/recordsource.h"
#include "platform/sqliteconnection.h"

#include <QFileInfo>
#include <map>

namespace platform
{

namespace
{

// The data sources of this program on one file share one connection. Their own writes then never
// look like another program's to PRAGMA data_version, so a record set re-reads only when someone
// else wrote. A connection whose file has moved is not handed out again.
Result<std::shared_ptr<SqliteConnection>> sharedConnection(const QString& host,
                                                           const QString& programPath)
{
    static std::map<QString, std::weak_ptr<SqliteConnection>> open;
    for (auto it = open.begin(); it != open.end();)
        it = it->second.expired() ? open.erase(it) : std::next(it);
    if (const auto it = open.find(host); it != open.end()) {
        auto connection = it->second.lock();
        if (!connection->hasMoved())
            return connection;
    }
    auto opened =
        SqliteConnection::open(host, programPath, SqliteConnection::OpenMode::ExistingFile);
    if (!opened)
        return opened.error();
    std::shared_ptr<SqliteConnection> connection = std::move(opened.value());
    open[host] = connection;
    return connection;
}

} // namespace

DataSource::DataSource(QObject* parent) : QObject(parent) {}

// The record set goes before the connection it holds a share of.
DataSource::~DataSource()
{
    recordset_.reset();
}

void DataSource::setDatabaseName(const QString& programPath)
{
    databaseName_ = programPath;
}

void DataSource::setRecordSource(const QString& source)
{
    recordSource_ = source;
}

Status DataSource::refresh()
{
    if (databaseName_.trimmed().isEmpty())
        return Error{QStringLiteral("Non è stato indicato il file dei dati."),
                     QStringLiteral("refresh without a database name")};
    auto parsed = parseRecordSource(recordSource_);
    if (!parsed)
        return parsed.error();

    const QString host = hostPath(databaseName_);
    if (!QFileInfo(host).isFile()) {
        // A file removed while open is not written to through the old connection's unlinked copy.
        if (host == openedHostPath_) {
            connection_.reset();
            openedHostPath_.clear();
        }
        return Error{QStringLiteral("Il file dei dati \"%1\" non esiste.").arg(databaseName_),
                     QStringLiteral("no file at ") + host};
    }

    std::shared_ptr<SqliteConnection> connection;
    // A file replaced at the same path while open (restored, copied over, synced) is not read
    // through the old connection, and not opened beside it either: connections of one process to
    // two files that share one path share its -wal and -shm files, and closing the old one would
    // take the new one's last writes with it.
    if (connection_ && host == openedHostPath_ && connection_->hasMoved())
        return Error{QStringLiteral("Il file dei dati \"%1\" è stato sostituito mentre era aperto: "
                                    "chiudere il programma e riaprirlo.")
                         .arg(databaseName_),
                     QStringLiteral("the open file is no longer at ") + host};
    if (connection_ && host == openedHostPath_) {
        connection = connection_;
    } else {
        auto opened = sharedConnection(host, databaseName_);
        if (!opened)
            return opened.error();
        connection = std::move(opened.value());
    }

    RecordSourceQuery query = parsed.value();
    auto columns = resolveRecordSource(*connection, query);
    if (!columns)
        return columns.error();
    std::unique_ptr<RecordSet> recordset(new RecordSet);
    if (auto loaded = recordset->d_->load(connection, query, columns.value()); !loaded)
        return loaded.error();
    recordset->syncColumns();

    connection_ = std::move(connection);
    openedHostPath_ = host;
    recordset_ = std::move(recordset);
    emit refreshed();
    return {};
}

} // namespace platform
