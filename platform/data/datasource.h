#pragma once

#include "platform/core/result.h"
#include "platform/data/recordset.h"
#include "platform/data/recordsource.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace platform
{

class SqliteConnection;

// A record set read by DataSource::read and not yet shown. It holds its own share of the
// connection, so dropping it closes nothing the data source still uses.
class DataSourceReading
{
public:
    DataSourceReading(DataSourceReading&&) noexcept;
    DataSourceReading& operator=(DataSourceReading&&) noexcept;
    ~DataSourceReading();

    RecordSet* recordset() const { return recordset_.get(); }
    // Whether the rows read are still those of the file: no commit of another program since the
    // read, and the file at its path still the one read (not replaced by a copy, say).
    bool holdsTheFile() const;

private:
    friend class DataSource;
    DataSourceReading();

    QString databaseName_;
    QString recordSource_;
    QString hostPath_;
    std::shared_ptr<SqliteConnection> connection_;
    std::unique_ptr<RecordSet> recordset_;
};

// A data source control over one single-file database, opened shared and writable; two data
// sources may hold the same file at once. The database file (a program path, resolved by
// programpath.h) and the record source are used from the next refresh.
//
// The record source is a table name (without regard to case) or an ordering query of the form
//   Select * from <table> Order By <field> [DESC]
// with any blanks and any case of the words. Any other text is refused by refresh; table and field
// must exist and reach SQLite quoted. Rows stay editable through an ordering query.
class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    ~DataSource() override;

    void setDatabaseName(const QString& programPath);
    // The path exactly as last set.
    QString databaseName() const { return databaseName_; }

    void setRecordSource(const QString& source);
    QString recordSource() const { return recordSource_; }

    void setCaption(const QString& caption) { caption_ = caption; }
    QString caption() const { return caption_; }

    // Re-reads: a new record set from the file and the record source, then refreshed(). On a
    // failure (missing file or table, refused record source) the previous record set stays.
    // A missing file is never created. It is read(databaseName(), recordSource()) then adopt().
    //
    // An ordering query is asked as reorder() asks its order: on the table already shown, while
    // the rows in memory are still the file's, the file is not read.
    Status refresh();

    // Orders the ledger by one field of a table (order.orderField, order.descending), as the
    // ordering query on it would; its text (orderingRecordSource) becomes the record source, the
    // record of the order that a later refresh and a report read back. On a failure the record
    // source and the record set stay as they were.
    //
    // On the table already shown, while the rows in memory are still the file's (no other
    // program has committed since they were read, and every write since was the record set's own
    // and reached the file as written), the record set shown puts its rows in that order
    // (RecordSet::reorder) instead of a read of the file, then refreshed(): the rows are those a
    // read would give, row for row, value for value, in the same order. Otherwise the file is read
    // with the order and the new record set adopted, as refresh() does.
    Status reorder(const RecordSourceQuery& order);

    // The first half of a re-read: a record set from the given file and record source, while the
    // data source keeps its own file, record source and record set and the bound grid shows them.
    // A caller that switches several data sources at once reads them all first and adopts only
    // when every read succeeded, so a failure leaves each as it was.
    //
    // A file not already open here is first checked without writing to it (databasecheck.h): a
    // file that is missing, unreadable, empty, not a database, damaged, held by another program,
    // without the record source's table, read-only or in a folder that takes no log is refused
    // with its own message and stays byte for byte as it was. Only then is it opened for writing.
    Result<DataSourceReading> read(const QString& programPath, const QString& recordSource);
    // Several reads at once, each as read() would give it, the rows of each on a thread and a
    // connection of its own, so the time is that of the longest rather than of all together. All
    // or nothing: the first failure in the order given, as read() one after the other reports it.
    // The data sources must be distinct, and are used from the calling thread only.
    struct ReadRequest {
        DataSource* source = nullptr;
        QString programPath;
        QString recordSource;
    };
    static Result<std::vector<DataSourceReading>>
    readTogether(const std::vector<ReadRequest>& requests);

    // The second half: the reading's file, record source and record set become the data source's
    // own, then refreshed(). Cannot fail.
    void adopt(DataSourceReading reading);

    // The open record set, the one the bound grid shows and edits; null before the first
    // successful refresh. Replaced (and the old one destroyed) by each refresh that reads the
    // file; an order put in memory keeps it.
    RecordSet* recordset() const { return recordset_.get(); }

    // Given to every record set the data source adopts from now on, and to the present one: called
    // after each write of the rows shown that changed the file (RecordSet::setChangeListener).
    void setChangeListener(std::function<void(RecordChange&&)> listener);

signals:
    // After each successful refresh, once recordset() is the new one.
    void refreshed();

private:
    // The rows shown put in an order in memory, recordSource its record, then refreshed(); false,
    // and nothing changed, when the file has to be read (see reorder).
    bool reorderInMemory(const RecordSourceQuery& order, const QString& recordSource);
    static Status checkDatabaseName(const QString& programPath);
    // read() up to the rows: the file checked and open, the fields and the data version taken;
    // the second form for a record source already parsed into query.
    Result<DataSourceReading> beginRead(const QString& programPath, const QString& recordSource);
    Result<DataSourceReading> beginRead(const QString& programPath, RecordSourceQuery query,
                                        const QString& recordSource);
    // The rest of read(): the rows through the reading's connection.
    static Status readRows(DataSourceReading& reading);

    QString databaseName_;
    QString recordSource_;
    QString caption_;
    QString openedHostPath_;
    std::shared_ptr<SqliteConnection> connection_;
    std::unique_ptr<RecordSet> recordset_;
    std::function<void(RecordChange&&)> changeListener_;
};

} // namespace platform
