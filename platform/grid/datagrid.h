#pragma once

#include "platform/core/result.h"
#include "platform/grid/columnalignment.h"

#include <QFrame>
#include <QString>
#include <QVariant>
#include <memory>

class QTableView;

namespace platform
{

class DataSource;
class DataGrid;

// A column of a data grid. Settings take effect at once.
class GridColumn
{
public:
    QString caption() const;
    void setCaption(const QString& caption);
    // Width in twips.
    int width() const;
    void setWidth(int twips);
    // The alignment as the layouts number it: a ColumnAlignment value, or the number set.
    int alignment() const;
    void setAlignment(ColumnAlignment alignment);
    // A number of the layouts, a ColumnAlignment value (another number shows as Left).
    void setAlignment(int alignment);
    // A display pattern of displayformat.h ("#,##0.00"); empty shows the value as the locale
    // writes it.
    QString numberFormat() const;
    void setNumberFormat(const QString& pattern);
    // The name of the field the column is bound to.
    QString dataField() const;

    // The cell of the current row as shown.
    QString text() const;
    // Puts a value into this column's cell of the current row as if typed: a QDate is written in
    // the short date form, a number as the locale writes it, text as it is. On the new-row line
    // this starts a new row. The row is written when the user moves to another row.
    void setText(const QVariant& value);

private:
    friend class DataGrid;
    GridColumn(DataGrid* grid, int index) : grid_(grid), index_(index) {}
    DataGrid* grid_;
    int index_;
};

// A data-bound grid over a DataSource: one column per field of the record source, in-place
// editing, a new-row line after the last row, deleting rows (select rows with the record
// selectors at the left, then press Delete). A row in edit is written when the user moves to
// another row; if the write is refused, error() is raised, the row stays current and in edit, and
// nothing the user typed is lost. It shows millions of rows: nothing is kept per row but what the
// record set holds.
//
// Each refresh of the data source rebuilds the columns, one per field with default settings,
// unless holdFields() was called before it: then the columns keep their settings (matched by
// field name) through that one refresh. A refresh drops a row still in edit: the window commits
// it first.
//
// Keys: typing, F2 or a double click edits the current cell; Tab, Shift+Tab and the arrows move
// the current cell (wrapping between rows) and never the focus; from the new-row line in edit,
// moving on from its last cell or down writes the row and goes on to the next new-row line; Enter
// leaves the editor keeping its text in the row; Escape leaves the editor without its text, and
// outside the editor drops the whole row edit.
//
// The record set's cursor follows the current row. When a walk of the record set ends (moveNext
// reaching end-of-records, as the totals do after each write), the current row goes to the
// new-row line; a walk inside the grid's own handling (an afterUpdate handler) takes effect when
// that handling ends. A row in edit is never moved off this way; whole rows the user selected
// stay selected.
class DataGrid : public QFrame
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const;

    int columnCount() const;
    // The column at index; index must be below columnCount().
    GridColumn columns(int index);

    // Height of every data row, in twips.
    int rowHeight() const;
    void setRowHeight(int twips);

    // The current cell. row() is the record set's row index; on the new-row line it is the record
    // count. col() is the column index.
    int row() const;
    int col() const;
    // Moves the current cell as the user would: a row in edit is written first, and if that
    // fails error() is raised and the current row stays.
    void setCurrentCell(int row, int column);
    bool isOnNewRowLine() const;

    // Keep the column layout for the next refresh; rebind() shows the rows of the data source's
    // current record set in the layout kept (dropping a row in edit, as a refresh does).
    void holdFields();
    void rebind();

    // A row still in edit: hasPendingEdit() tells; commitPendingEdit() writes it now (the same as
    // moving to another row, notifications included). On failure it returns the error (without
    // raising error()), and the row stays in edit.
    bool hasPendingEdit() const;
    Status commitPendingEdit();
    void cancelPendingEdit();
    // The data source's record set changed other than through the grid (a change taken back or
    // written again): the rows are shown afresh, the current cell stays where it was as far as the
    // rows allow, and a row in edit is dropped.
    void refreshRows();

    // Settings of the layouts.
    void setCaption(const QString& caption);
    QString caption() const;
    void setBackColor(unsigned int bgr);
    void setForeColor(unsigned int bgr);
    void setCellFont(const QFont& font);
    void setHeadFont(const QFont& font);
    void setAllowUpdate(bool allow);
    void setAllowAddNew(bool allow);
    void setAllowDelete(bool allow);
    void setAllowRowSizing(bool allow);
    void setRecordSelectors(bool show);
    void setWrapCellPointer(bool wrap);

    // The inner table view, for tests that click cells and headers.
    QTableView* view() const;

signals:
    // A mouse click (at the release) on the grid's cells, record selectors or empty area, not
    // on a header.
    void click();
    // After a changed row (edited or new) has been written.
    void afterUpdate();
    // After the rows of a Delete have been deleted: once for all the rows selected, which go in
    // one transaction (all or, on a refusal, none).
    void afterDelete();
    // Once a Delete that removed rows is over, after afterDelete.
    void deletionEnded();
    // A click on a column header, with the column index. The grid does not sort. A row in edit
    // is written first; if that fails, error() is raised instead.
    void headClick(int column);
    // A typed value that does not convert ("La data \"32/13/2002\" non è valida."), or a write
    // or delete the data source refused; the row stays current and in edit.
    void error(const platform::Error& error);

private:
    friend class GridColumn;
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace platform
