#include "platform/data/datasource.h"

#include "platform/core/programpath.h"
#include "platform/data/databasecheck.h"
#include "platform/data/recordsource.h"
#include "platform/data/sqliteconnection.h"
#include "recordsetdata_p.h"

#include <QFileInfo>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <map>
#include <thread>
#include <utility>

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

// The rows of a large record set are a few large blocks; once freed, the C library keeps them for
// later unless asked, and after the first such block it stops giving large blocks their own
// mappings (unless the program fixed that at its start: largeblocks.h), so a switch of accounts
// would leave the program holding the old account's rows as well as the new one's. A re-order in
// memory gives back the columns it replaced and the sort's own blocks too: kept, they would hold
// about a third more than the rows shown, for the price of the next sort taking its pages from the
// system again, a small part of a sort.
void returnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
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

DataSourceReading::DataSourceReading() = default;
DataSourceReading::DataSourceReading(DataSourceReading&&) noexcept = default;
DataSourceReading& DataSourceReading::operator=(DataSourceReading&&) noexcept = default;
// The record set goes before the connection it holds a share of.
DataSourceReading::~DataSourceReading()
{
    recordset_.reset();
}

Status DataSource::refresh()
{
    if (auto parsed = parseRecordSource(recordSource_);
        parsed && !parsed.value().orderField.isEmpty() &&
        reorderInMemory(parsed.value(), recordSource_))
        return {};
    auto reading = read(databaseName_, recordSource_);
    if (!reading)
        return reading.error();
    adopt(std::move(reading.value()));
    return {};
}

Status DataSource::reorder(const RecordSourceQuery& order)
{
    if (auto named = checkDatabaseName(databaseName_); !named)
        return named;
    auto source = orderingRecordSource(order);
    if (!source)
        return source.error();
    if (reorderInMemory(order, source.value()))
        return {};
    auto reading = beginRead(databaseName_, order, source.value());
    if (!reading)
        return reading.error();
    if (auto loaded = readRows(reading.value()); !loaded)
        return loaded;
    adopt(std::move(reading.value()));
    return {};
}

bool DataSource::reorderInMemory(const RecordSourceQuery& order, const QString& recordSource)
{
    if (!recordset_ || !connection_)
        return false;
    // A missing or replaced file, another table or a field it lacks: the read says what is wrong.
    if (hostPath(databaseName_) != openedHostPath_ || connection_->hasMoved() ||
        order.table.compare(recordset_->table(), Qt::CaseInsensitive) != 0)
        return false;
    const int field = recordset_->fieldIndex(order.orderField);
    if (field < 0 || !recordset_->holdsTheFile())
        return false;
    // The record set stays the one shown, its rows in the new order and its cursor on the first;
    // the grid binds it again as after a read.
    recordset_->reorder(field, order.descending);
    recordSource_ = recordSource;
    returnFreedMemory();
    emit refreshed();
    return true;
}

Result<DataSourceReading> DataSource::read(const QString& programPath, const QString& recordSource)
{
    auto reading = beginRead(programPath, recordSource);
    if (!reading)
        return reading.error();
    if (auto loaded = readRows(reading.value()); !loaded)
        return loaded.error();
    return std::move(reading.value());
}

Status DataSource::readRows(DataSourceReading& reading)
{
    RecordSet::Data& rows = *reading.recordset_->d_;
    if (auto loaded = rows.readRows(*rows.connection); !loaded)
        return loaded;
    reading.recordset_->syncColumns();
    return {};
}

Status DataSource::checkDatabaseName(const QString& programPath)
{
    if (programPath.trimmed().isEmpty())
        return Error{QStringLiteral("Non è stato indicato il file dei dati."),
                     QStringLiteral("refresh without a database name")};
    return {};
}

Result<DataSourceReading> DataSource::beginRead(const QString& programPath,
                                                const QString& recordSource)
{
    if (auto named = checkDatabaseName(programPath); !named)
        return named.error();
    auto parsed = parseRecordSource(recordSource);
    if (!parsed)
        return parsed.error();
    return beginRead(programPath, parsed.value(), recordSource);
}

Result<DataSourceReading> DataSource::beginRead(const QString& programPath, RecordSourceQuery query,
                                                const QString& recordSource)
{
    const QString host = hostPath(programPath);
    if (!QFileInfo(host).isFile()) {
        // A file removed while open is not written to through the old connection's unlinked copy.
        if (host == openedHostPath_) {
            connection_.reset();
            openedHostPath_.clear();
        }
        return Error{QStringLiteral("Il file dei dati \"%1\" non esiste.").arg(programPath),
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
                         .arg(programPath),
                     QStringLiteral("the open file is no longer at ") + host};
    if (connection_ && host == openedHostPath_) {
        connection = connection_;
    } else {
        // Opening for writing switches the file to WAL mode, which writes into it; a file that
        // is not a database with the table asked for, or that cannot take writes, is refused
        // before that with what is wrong with it.
        const DatabaseCheck check =
            checkDatabaseFile(programPath, {RequiredTable{query.table, {}}});
        // A missing table is named as the record source names it, as resolveRecordSource does.
        if (check.problem == FileProblem::NoTables || check.problem == FileProblem::MissingTable)
            return Error{QStringLiteral("La tabella \"%1\" non esiste nel file dei dati \"%2\".")
                             .arg(query.table, programPath),
                         check.error.detail};
        if (!check.ok())
            return check.error;
        if (auto writable = checkWritable(programPath); !writable)
            return writable.error();
        auto opened = sharedConnection(host, programPath);
        if (!opened)
            return opened.error();
        connection = std::move(opened.value());
    }

    auto columns = resolveRecordSource(*connection, query);
    if (!columns)
        return columns.error();
    DataSourceReading reading;
    reading.recordset_.reset(new RecordSet);
    if (auto begun = reading.recordset_->d_->beginLoad(connection, query, columns.value()); !begun)
        return begun.error();
    reading.databaseName_ = programPath;
    reading.recordSource_ = recordSource;
    reading.hostPath_ = host;
    reading.connection_ = std::move(connection);
    return reading;
}

Result<std::vector<DataSourceReading>>
DataSource::readTogether(const std::vector<ReadRequest>& requests)
{
    // Everything up to the rows on this thread, in the order given: the checks, the shared
    // connections and the data versions, and the first failure is the one reported, as reading
    // them one after the other would.
    std::vector<DataSourceReading> readings;
    readings.reserve(requests.size());
    for (const ReadRequest& request : requests) {
        auto reading = request.source->beginRead(request.programPath, request.recordSource);
        if (!reading)
            return reading.error();
        readings.push_back(std::move(reading.value()));
    }
    // The rows of every reading but the first through a connection of its own on a thread of its
    // own, the first's through the shared connection here. The shared connection is used by this
    // thread alone, so no lock of SQLite's is held across the threads.
    std::vector<Status> loaded(readings.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < readings.size(); ++i) {
        threads.emplace_back([&reading = readings[i], &status = loaded[i]] {
            RecordSet::Data& rows = *reading.recordset_->d_;
            auto own = SqliteConnection::open(reading.hostPath_, reading.databaseName_,
                                              SqliteConnection::OpenMode::ExistingFile);
            if (!own) {
                status = restated(own.error(), rows.readFailedMessage());
                return;
            }
            status = rows.readRows(*own.value());
        });
    }
    if (!readings.empty()) {
        RecordSet::Data& rows = *readings.front().recordset_->d_;
        loaded.front() = rows.readRows(*rows.connection);
    }
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < readings.size(); ++i) {
        if (!loaded[i])
            return loaded[i].error();
        readings[i].recordset_->syncColumns();
    }
    return readings;
}

void DataSource::setChangeListener(std::function<void(RecordChange&&)> listener)
{
    changeListener_ = std::move(listener);
    if (recordset_)
        recordset_->setChangeListener(changeListener_);
}

bool DataSourceReading::holdsTheFile() const
{
    return recordset_ && connection_ && !connection_->hasMoved() && recordset_->holdsTheFile();
}

void DataSource::adopt(DataSourceReading reading)
{
    databaseName_ = std::move(reading.databaseName_);
    recordSource_ = std::move(reading.recordSource_);
    openedHostPath_ = std::move(reading.hostPath_);
    // The new record set comes in before the old one goes; the old one is destroyed before the
    // connection it may hold the last share of.
    std::unique_ptr<RecordSet> previous = std::exchange(recordset_, std::move(reading.recordset_));
    if (recordset_)
        recordset_->setChangeListener(changeListener_);
    std::shared_ptr<SqliteConnection> previousConnection =
        std::exchange(connection_, std::move(reading.connection_));
    previous.reset();
    previousConnection.reset();
    returnFreedMemory();
    emit refreshed();
}

} // namespace platform
