#pragma once

#include "platform/core/result.h"
#include "platform/data/recordset.h"
#include "platform/grid/columnalignment.h"

#include <QAbstractTableModel>
#include <QString>
#include <QVector>
#include <optional>
#include <vector>

namespace platform
{

// The settings of one grid column. A column is bound to its field by name, so a layout can be
// kept across record sets whose fields stand in another order.
struct GridColumnSettings {
    QString dataField;
    QString caption;
    // Width in twips; -1 leaves the width to the grid.
    int widthTwips = -1;
    ColumnAlignment alignment = ColumnAlignment::Left;
    QString numberFormat;
};

// A table model over a RecordSet, one row per record plus, when adding is allowed, an empty
// new-row line after the last record; one model column per grid column.
//
// Typed text goes into a pending-row buffer: one row at a time, kept as text per field, shown in
// place of the record's values, and written to the record set only by commitPendingEdit(). Reading
// a cell asks nothing of the file and keeps nothing per row, so a million rows cost what the
// record set holds.
class RecordSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role {
        // The record set's value of the cell: QDate, double, QString or null.
        ValueRole = Qt::UserRole,
    };

    explicit RecordSetModel(QObject* parent = nullptr);

    // Shows a record set (null shows nothing) in the given layout and drops the pending edit.
    // The record set may be one whose predecessor is already destroyed: nothing of the old one is
    // read.
    void setRecordSet(RecordSet* recordset, QVector<GridColumnSettings> columns);
    RecordSet* recordSet() const { return recordset_; }

    // One column per field, in field order, caption = field name.
    static QVector<GridColumnSettings> defaultColumns(const RecordSet* recordset);
    // The kept layout on a new record set: kept columns whose field still exists, in their order,
    // then columns with default settings for fields the layout did not name.
    static QVector<GridColumnSettings> keptColumns(const RecordSet* recordset,
                                                   const QVector<GridColumnSettings>& kept);

    const QVector<GridColumnSettings>& columns() const { return columns_; }
    const GridColumnSettings& column(int index) const { return columns_[index]; }
    // Changes a column's settings; the cells and the header are repainted.
    void setColumn(int index, const GridColumnSettings& settings);
    // The record set's field index of a column, -1 when unbound.
    int fieldOf(int column) const;

    // Records in the view; rowCount() adds the new-row line.
    int recordCount() const { return recordCount_; }
    bool isNewRowLine(int row) const { return allowAddNew_ && recordset_ && row == recordCount_; }
    void setAllowAddNew(bool allow);
    void setAllowUpdate(bool allow);

    bool hasPendingEdit() const { return pending_.row >= 0; }
    int pendingRow() const { return pending_.row; }
    // Drops the typed text; the record is shown as stored.
    void cancelPendingEdit();
    // Converts the typed text and writes the row: updateRecord for a record, addRecord for the
    // new-row line (only when something was typed). True when a row was written, false when there
    // was nothing to write. On failure nothing is written, the typed text stays and
    // failedColumn() names the column at fault (-1 when the write itself was refused).
    Result<bool> commitPendingEdit();
    int failedColumn() const { return failedColumn_; }

    // Deletes a record through the record set and removes its row.
    Status removeRecord(int row);
    // Deletes records through the record set in one transaction (all or none) and removes their
    // rows in one change of the model.
    Status removeRecords(std::vector<int> rows);
    // The record set's rows changed other than through this model (a change taken back): shows
    // them afresh and drops the pending edit.
    void recordsChanged();

    // Text for the cell editor: the typed text, else the value as it is typed (a date in the
    // short date form, a number without grouping).
    QString editText(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Rows are written when the grid's current row changes, not when an editor closes.
    bool submit() override { return true; }
    void revert() override {}

private:
    struct Pending {
        int row = -1;
        // Typed text per field of the record set; nothing for fields not typed into.
        QVector<std::optional<QString>> texts;
    };

    QString displayText(int row, int column) const;
    QVariant storedValue(int row, int column) const;

    RecordSet* recordset_ = nullptr;
    QVector<GridColumnSettings> columns_;
    QVector<int> fieldIndex_;
    int recordCount_ = 0;
    // While a record set change is announced the old one may be gone: nothing is read.
    bool stale_ = false;
    // Between a successful delete and the removal of its rows: rows after them read that many
    // records further up, so the view sees the old layout until the removal is announced.
    int removedFirst_ = -1;
    int removedCount_ = 0;
    bool allowAddNew_ = true;
    bool allowUpdate_ = true;
    Pending pending_;
    int failedColumn_ = -1;
};

} // namespace platform
