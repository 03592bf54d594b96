#pragma once

// The grid's state and behaviour behind DataGrid: its parts, the model over the bound record
// set, and what it does when the current row moves or input is handled. datagrid.cpp holds the
// behaviour and the facade, datagridparts.cpp the building of the parts.

#include "gridrowheader_p.h"
#include "gridview_p.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/recordsetmodel.h"

#include <QMetaObject>
#include <QPointer>
#include <functional>

class QLabel;
class QVBoxLayout;

namespace platform
{

class GridDelegate;

struct DataGrid::Impl final : GridViewHost {
    explicit Impl(DataGrid* grid) : q(grid) {}

    DataGrid* q;
    QLabel* captionBar = nullptr;
    GridView* view = nullptr;
    GridRowHeader* rowHeader = nullptr;
    GridDelegate* delegate = nullptr;
    RecordSetModel* model = nullptr;
    QPointer<DataSource> source;
    QMetaObject::Connection refreshedConnection;
    QMetaObject::Connection destroyedConnection;

    bool holdNext = false;
    // Input handling in progress (nesting depth); a cursor walk that ends meanwhile is followed
    // once the outermost handling is done.
    int busy = 0;
    bool followWalk = false;
    // Moving back to a row whose write failed: that move writes nothing.
    bool restoring = false;
    bool applyingWidths = false;
    int rowHeightTwips = -1;
    bool allowDelete = true;
    bool recordSelectors = true;
    // The most rows the record selectors have held since they were made (fitRowHeader).
    int rowHeaderRowsHeld = 0;

    bool leaveRow(int toRow) override;
    bool isNewRowInEdit(int row) const override
    {
        return model->isNewRowLine(row) && model->pendingRow() == row;
    }
    void currentMoved(const QModelIndex& current, const QModelIndex& previous) override;
    void beginHandling() override { ++busy; }
    void endHandling() override;
    void deleteSelectedRows() override;
    void cancelRowEdit() override;
    void refreshRows();
    void clicked() override { emit q->click(); }

    RecordSet* recordset() const { return model->recordSet(); }
    QModelIndex current() const { return view->currentIndex(); }
    void repaintSelectors() const { rowHeader->viewport()->update(); }

    // The parts of the grid, made by the constructor one after the other.
    void buildCaptionBar(QVBoxLayout* layout);
    void buildView(QVBoxLayout* layout);
    void buildRowHeader();
    // The record selectors made anew when they have held far more rows than they now show: the
    // toolkit's header keeps an entry for every row it has held, and keeps that memory when the
    // rows become fewer, so a switch from a large ledger to a small one would keep it.
    void fitRowHeader();
    void buildDelegate();
    void buildModel();
    void buildColumnHeader();
    void paintHeadersAsButtons();
    GridRowHeader::Mark markOf(int row) const;
    void headerClicked(int section);

    void bind(RecordSet* recordset, QVector<GridColumnSettings> columns);
    void onCursorWalkEnded();
    void followCursor();
    void applyColumnWidths();
    void applyRowHeight(int pixels);
    Status writePending();
    void reportFailure(const Error& error);
    void setCurrent(int row, int column);
    void changeColumn(int index, const std::function<void(GridColumnSettings&)>& change);
    QString cellText(int column) const;
    void setCellText(int column, const QVariant& value);
};

} // namespace platform
