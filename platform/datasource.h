#pragma once

#include "platform/recordset.h"
#include "platform/result.h"

#include <QObject>
#include <QString>
#include <memory>

namespace platform
{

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
    // A missing file is never created.
    Status refresh();

    // The open record set, the one the bound grid shows and edits; null before the first
    // successful refresh. Replaced (and the old one destroyed) by each refresh.
    RecordSet* recordset() const { return recordset_.get(); }

signals:
    // After each successful refresh, once recordset() is the new one.
    void refreshed();

private:
    QString databaseName_;
    QString recordSource_;
    QString caption_;
    QString openedHostPath_;
    std::shared_ptr<SqliteConnection> connection_;
    std::unique_ptr<RecordSet> recordset_;
};

} // namespace platform
