/*
 * Keeps three things in step: the table view's current cell, the model's pending row edit and the
 * record set's cursor. A move to another row writes the pending row through writePending; when the
 * write is refused, reportFailure goes back to the row at fault. A new record set comes in through
 * bind, which also listens for walks that end past the last row. The busy count holds such a walk
 * back until the grid's own handling is over, so handlers of its signals may read the rows without
 * moving the current cell midway.
 */
#include "platform/grid/datagrid.h"

#include "datagrid_p.h"
#include "griddelegate_p.h"
#include "gridrowheader_p.h"
#include "gridview_p.h"
#include "platform/controls/bgrcolors.h"
#include "platform/controls/twips.h"
#include "platform/core/displayformat.h"
#include "platform/data/datasource.h"
#include "platform/grid/recordsetmodel.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace platform
{

namespace
{

// The width of a column the layout has not sized (the grid chooses).
constexpr int kDefaultColumnPixels = 100;
// A row's height beyond its font's line, until the layout sets one.
constexpr int kRowPaddingPixels = 6;

} // namespace

// Returns true when the current cell may go to toRow: nothing is pending, the pending edit is that
// row's own, or the write succeeded. After a false the caller must give up its move.
bool DataGrid::Impl::leaveRow(int toRow)
{
    // Text still in an open editor has to reach the model first, or hasPendingEdit would miss it.
    view->flushEditor();
    if (!model->hasPendingEdit() || model->pendingRow() == toRow)
        return true;
    const Status written = writePending();
    if (written)
        return true;
    reportFailure(written.error());
    return false;
}

void DataGrid::Impl::currentMoved(const QModelIndex& current, const QModelIndex& previous)
{
    // A move within a row neither writes nor repositions the record set. An invalid previous index
    // counts as a row change, so the first current cell sets the cursor too.
    if (current.row() != previous.row() || !previous.isValid()) {
        // restoring is set while reportFailure goes back to the refused row, so that move does not
        // try the write again.
        if (!restoring && model->hasPendingEdit() && current.isValid() &&
            model->pendingRow() != current.row()) {
            // A move that did not come past leaveRow (a drag over the record selectors).
            const Status written = writePending();
            if (!written) {
                reportFailure(written.error());
                return;
            }
        }
        if (RecordSet* rs = recordset(); rs && current.isValid())
            rs->setPosition(current.row());
    }
    repaintSelectors();
}

// Closes one level of handling; only the outermost acts on a walk put off by onCursorWalkEnded. A
// deletion that first writes another row holds two levels, so the end of the write leaves busy at
// 1 and moves nothing.
void DataGrid::Impl::endHandling()
{
    if (--busy > 0)
        return;
    // busy is raised around followCursor, so a walk set off by this move only sets followWalk and
    // gets another round here instead of recursing.
    while (followWalk) {
        followWalk = false;
        ++busy;
        followCursor();
        --busy;
    }
}

void DataGrid::Impl::onCursorWalkEnded()
{
    // The walk runs inside our own handling (an afterUpdate handler summing the rows): moving the
    // current cell now would cut into a row change that is still under way.
    if (busy > 0) {
        followWalk = true;
        return;
    }
    ++busy;
    followCursor();
    --busy;
}

// A record set walk leaves the cursor past the last row; the grid shows the new-row line.
void DataGrid::Impl::followCursor()
{
    if (!recordset())
        return;
    view->flushEditor();
    // A row in edit keeps its place: moving off it would write it behind the user's back.
    if (model->hasPendingEdit())
        return;
    const int rows = model->rowCount();
    const int columns = model->columnCount();
    if (rows == 0 || columns == 0)
        return;
    // With no current cell column() is -1, which becomes 0.
    const int column = std::clamp(current().column(), 0, columns - 1);
    // Whole rows the user selected (a record selector click that wrote the row in edit) stay
    // selected for the Delete that follows.
    bool wholeRows = false;
    for (const QItemSelectionRange& range : view->selectionModel()->selection())
        wholeRows |= range.left() == 0 && range.right() == columns - 1;
    const QModelIndex index = model->index(rows - 1, column);
    // NoUpdate moves the current cell and leaves the selection alone, where setCurrent would clear
    // it.
    if (wholeRows)
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    else
        setCurrent(rows - 1, column);
    view->scrollTo(index);
}

// Shows rs, or nothing when it is null. The row starts again at 0 while the column is kept as far
// as it exists: going from column 4 to a layout of 3 columns, min(4, 2) gives 2.
void DataGrid::Impl::bind(RecordSet* rs, QVector<GridColumnSettings> columns)
{
    view->discardEditor();
    // A walk still waiting belongs to the record set being replaced.
    followWalk = false;
    const int column = std::max(0, current().column());
    rowHeaderRowsHeld = std::max(rowHeaderRowsHeld, rowHeader->count());
    model->setRecordSet(rs, std::move(columns));
    fitRowHeader();
    // The listener captures this Impl, so it must be cleared when the grid lets go of a record set
    // that lives on, as setDataSource and the destructor do.
    if (rs)
        rs->setCursorListener([this] { onCursorWalkEnded(); });
    applyColumnWidths();
    if (model->rowCount() > 0 && model->columnCount() > 0)
        setCurrent(0, std::min(column, model->columnCount() - 1));
    repaintSelectors();
}

void DataGrid::Impl::applyColumnWidths()
{
    applyingWidths = true;
    for (int c = 0; c < model->columnCount(); ++c) {
        // A negative width means that none was set; 0 is a real width and is kept.
        const int twips = model->column(c).widthTwips;
        view->setColumnWidth(c, twips >= 0 ? twipsToPixels(twips) : kDefaultColumnPixels);
    }
    applyingWidths = false;
}

void DataGrid::Impl::applyRowHeight(int pixels)
{
    pixels = std::max(1, pixels);
    // Every row has the same height. With the header's signals blocked the view does not hear of
    // each of a million sections; it lays the rows out once afterwards. The rows cannot be sized
    // one by one (the header's sections are fixed), so at the height they have already the
    // toolkit's walk over every section is spared: an account shown sets it each time.
    if (rowHeader->defaultSectionSize() != pixels) {
        const QSignalBlocker blocker(rowHeader);
        rowHeader->setDefaultSectionSize(pixels);
    }
    view->relayoutRows();
}

// Raises afterUpdate only when the model reports that it wrote something. An error is returned,
// not raised, so the caller chooses between reportFailure and passing it on.
Status DataGrid::Impl::writePending()
{
    // The scope outlasts the signal below, so a handler that walks the record set to its end does
    // not move the current cell before the write is over.
    HandlingScope scope(this);
    auto written = model->commitPendingEdit();
    repaintSelectors();
    if (!written)
        return written.error();
    if (written.value())
        emit q->afterUpdate();
    return {};
}

void DataGrid::Impl::reportFailure(const Error& error)
{
    const int row = model->pendingRow();
    // A negative failedColumn names no cell at fault; the current column then serves.
    int column = model->failedColumn();
    if (column < 0)
        column = std::max(0, current().column());
    if (row >= 0) {
        restoring = true;
        setCurrent(row, column);
        restoring = false;
    }
    emit q->error(error);
    // Back in the grid, the typed text is in the editor of the cell at fault.
    QWidget* focus = QApplication::focusWidget();
    // The error handler may have dropped the edit or moved the focus, so both are looked at after
    // the signal.
    if (row >= 0 && model->pendingRow() == row && focus &&
        (focus == view || view->isAncestorOf(focus)))
        view->edit(model->index(row, column));
}

// The cell that is already current is left alone, selection included; any other valid one becomes
// the only selected cell.
void DataGrid::Impl::setCurrent(int row, int column)
{
    const QModelIndex index = model->index(row, column);
    if (index.isValid() && index != current())
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

// Works on rows selected in every column, which is what selectedRows() lists; the new-row line has
// no record and is left out.
void DataGrid::Impl::deleteSelectedRows()
{
    if (!allowDelete || !recordset())
        return;
    QList<int> rows;
    for (const QModelIndex& index : view->selectionModel()->selectedRows()) {
        if (index.row() < model->recordCount())
            rows.append(index.row());
    }
    // Descending order puts the smallest row at the back: 3, 7, 5 become 7, 5, 3, and first below
    // is 3.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty())
        return;

    // Held to the end, so a walk made by a handler of the signals below is followed only once the
    // deletion is complete.
    HandlingScope scope(this);
    view->flushEditor();
    if (model->hasPendingEdit()) {
        // An edit in a row about to go is dropped rather than written. An edit elsewhere is
        // written first, and if that is refused nothing is deleted.
        if (rows.contains(model->pendingRow())) {
            view->discardEditor();
            model->cancelPendingEdit();
        } else if (const Status written = writePending(); !written) {
            reportFailure(written.error());
            return;
        }
    }
    view->discardEditor();
    // All the rows in one transaction and one change of the model; the grid's notification comes
    // once, so the totals are walked once, not once per row.
    const int first = rows.back();
    const Status deleted = model->removeRecords(std::vector<int>(rows.begin(), rows.end()));
    if (!deleted) {
        repaintSelectors();
        emit q->error(deleted.error());
        return;
    }
    // If the current cell went with its row, the row now at the first gap becomes current, or else
    // the last one: deleting rows 3 and 4 of 5 leaves 3 rows, and min(3, 2) gives 2.
    if (!current().isValid() && model->rowCount() > 0 && model->columnCount() > 0)
        setCurrent(std::min(first, model->rowCount() - 1), 0);
    repaintSelectors();
    emit q->afterDelete();
    emit q->deletionEnded();
}

// The place is read before the model changes and then fitted to the new rows: row 9 becomes 5 when
// 6 rows are left, and -1 (no current cell) becomes 0.
void DataGrid::Impl::refreshRows()
{
    const int row = current().row();
    const int column = std::max(0, current().column());
    view->discardEditor();
    model->recordsChanged();
    if (model->rowCount() > 0 && model->columnCount() > 0)
        setCurrent(std::clamp(row, 0, model->rowCount() - 1),
                   std::min(column, model->columnCount() - 1));
    repaintSelectors();
}

void DataGrid::Impl::cancelRowEdit()
{
    view->discardEditor();
    model->cancelPendingEdit();
    repaintSelectors();
}

// Changes a copy of the settings and hands it back whole, so the model gets one update however
// many fields change sets. An index out of range is ignored.
void DataGrid::Impl::changeColumn(int index, const std::function<void(GridColumnSettings&)>& change)
{
    if (index < 0 || index >= model->columnCount())
        return;
    GridColumnSettings settings = model->column(index);
    change(settings);
    model->setColumn(index, settings);
}

QString DataGrid::Impl::cellText(int column) const
{
    const QModelIndex cur = current();
    if (!cur.isValid())
        return QString();
    const QModelIndex index = model->index(cur.row(), column);
    // Text being typed in this cell is not in the model yet, so the open editor is asked first.
    if (QLineEdit* editor = delegate->openEditor(); editor && delegate->editorIndex() == index)
        return editor->text();
    return index.data(Qt::DisplayRole).toString();
}

void DataGrid::Impl::setCellText(int column, const QVariant& value)
{
    HandlingScope scope(this);
    const QModelIndex cur = current();
    if (!cur.isValid())
        return;
    const QModelIndex index = model->index(cur.row(), column);
    if (!index.isValid())
        return;
    // Flushed after setData instead, the editor's older text could overwrite the new value.
    view->flushEditor();
    model->setData(index, typedText(value), Qt::EditRole);
    // An editor still open on this cell is reloaded, or its old text would come back at the next
    // flush.
    if (QLineEdit* editor = delegate->openEditor(); editor && delegate->editorIndex() == index)
        delegate->setEditorData(editor, index);
    repaintSelectors();
}

// ---------------------------------------------------------------------------------------------

DataGrid::DataGrid(QWidget* parent) : QFrame(parent), d_(std::make_unique<Impl>(this))
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    d_->buildCaptionBar(layout);
    d_->buildView(layout);
    d_->buildRowHeader();
    d_->buildDelegate();
    d_->buildModel();
    d_->buildColumnHeader();
    d_->paintHeadersAsButtons();

    setBackColor(bgr::kWhite);
    setForeColor(bgr::kBlack);
    // This goes round setRowHeight, so the height does not count as set and setCellFont may still
    // fit the rows to a new font.
    d_->applyRowHeight(d_->view->fontMetrics().height() + kRowPaddingPixels);
}

// Cuts the ways back into the Impl before it is freed. The two connections capture d and would
// otherwise last until the QObject base is destroyed, after d_ is gone.
DataGrid::~DataGrid()
{
    auto* d = d_.get();
    if (d->source && d->source->recordset() && d->source->recordset() == d->model->recordSet())
        d->source->recordset()->setCursorListener({});
    QObject::disconnect(d->refreshedConnection);
    QObject::disconnect(d->destroyedConnection);
    // The view calls back into the grid's state; it goes while that state is still whole.
    delete d->view;
    d->view = nullptr;
}

void DataGrid::setDataSource(DataSource* source)
{
    auto* d = d_.get();
    if (d->source && d->source->recordset() && d->source->recordset() == d->model->recordSet())
        d->source->recordset()->setCursorListener({});
    QObject::disconnect(d->refreshedConnection);
    QObject::disconnect(d->destroyedConnection);
    d->source = source;
    d->holdNext = false;
    if (source) {
        // Direct, because refresh() has already destroyed the old record set when it emits
        // refreshed(): the model must get the new one before anything else uses it.
        d->refreshedConnection = connect(
            source, &DataSource::refreshed, this,
            [d] {
                RecordSet* rs = d->source ? d->source->recordset() : nullptr;
                auto columns = d->holdNext ? RecordSetModel::keptColumns(rs, d->model->columns())
                                           : RecordSetModel::defaultColumns(rs);
                // The hold covers one refresh; the next gives default columns unless holdFields is
                // called again.
                d->holdNext = false;
                d->bind(rs, std::move(columns));
            },
            Qt::DirectConnection);
        // The record set goes with its data source.
        d->destroyedConnection = connect(
            source, &QObject::destroyed, this, [d] { d->bind(nullptr, {}); }, Qt::DirectConnection);
    }
    RecordSet* rs = source ? source->recordset() : nullptr;
    d->bind(rs, RecordSetModel::defaultColumns(rs));
}

DataSource* DataGrid::dataSource() const
{
    return d_->source;
}

int DataGrid::columnCount() const
{
    return d_->model->columnCount();
}

GridColumn DataGrid::columns(int index)
{
    return GridColumn(this, index);
}

int DataGrid::rowHeight() const
{
    // A negative rowHeightTwips means no height was set. A set one is returned as given, without
    // rounding through pixels.
    return d_->rowHeightTwips >= 0 ? d_->rowHeightTwips
                                   : pixelsToTwips(d_->rowHeader->defaultSectionSize());
}

void DataGrid::setRowHeight(int twips)
{
    d_->rowHeightTwips = std::max(0, twips);
    d_->applyRowHeight(twipsToPixels(d_->rowHeightTwips));
    d_->view->keepCurrentInView();
}

int DataGrid::row() const
{
    const QModelIndex cur = d_->current();
    return cur.isValid() ? cur.row() : -1;
}

int DataGrid::col() const
{
    const QModelIndex cur = d_->current();
    return cur.isValid() ? cur.column() : -1;
}

void DataGrid::setCurrentCell(int row, int column)
{
    auto* d = d_.get();
    const int rows = d->model->rowCount();
    const int columns = d->model->columnCount();
    if (rows == 0 || columns == 0)
        return;
    // Positions outside the grid go to the nearest edge: row 50 of 10 becomes 9.
    row = std::clamp(row, 0, rows - 1);
    column = std::clamp(column, 0, columns - 1);
    HandlingScope scope(d);
    // The pending row is written before the current cell moves. On a refusal reportFailure has
    // already placed the cell, so it stays there.
    if (row != this->row() && !d->leaveRow(row))
        return;
    d->setCurrent(row, column);
    d->view->scrollTo(d->model->index(row, column));
}

bool DataGrid::isOnNewRowLine() const
{
    return d_->model->isNewRowLine(row());
}

// The flag is used up by the next refreshed() and dropped by setDataSource; rebind keeps the
// columns without it.
void DataGrid::holdFields()
{
    d_->holdNext = true;
}

void DataGrid::rebind()
{
    auto* d = d_.get();
    RecordSet* rs = d->source ? d->source->recordset() : nullptr;
    d->bind(rs, RecordSetModel::keptColumns(rs, d->model->columns()));
}

bool DataGrid::hasPendingEdit() const
{
    // Though const, this query moves the editor's text into the model, so that typing not yet
    // entered counts as an edit.
    d_->view->flushEditor();
    return d_->model->hasPendingEdit();
}

Status DataGrid::commitPendingEdit()
{
    auto* d = d_.get();
    HandlingScope scope(d);
    d->view->flushEditor();
    return d->writePending();
}

void DataGrid::cancelPendingEdit()
{
    d_->cancelRowEdit();
}

void DataGrid::refreshRows()
{
    d_->refreshRows();
}

void DataGrid::setCaption(const QString& caption)
{
    d_->captionBar->setText(caption);
    d_->captionBar->setVisible(!caption.isEmpty());
}

QString DataGrid::caption() const
{
    return d_->captionBar->text();
}

void DataGrid::setBackColor(unsigned int bgr)
{
    auto* d = d_.get();
    // The delegate takes both colours together, so the text colour is handed back unchanged.
    d->delegate->setColors(bgrColor(bgr), d->delegate->foreColor());
    d->view->viewport()->update();
}

void DataGrid::setForeColor(unsigned int bgr)
{
    auto* d = d_.get();
    d->delegate->setColors(d->delegate->backColor(), bgrColor(bgr));
    d->view->viewport()->update();
}

void DataGrid::setCellFont(const QFont& font)
{
    auto* d = d_.get();
    d->view->setFont(font);
    // Rows follow the font until setRowHeight is called: a line of 14 pixels gives rows of 20.
    if (d->rowHeightTwips < 0)
        d->applyRowHeight(QFontMetrics(font).height() + kRowPaddingPixels);
}

void DataGrid::setHeadFont(const QFont& font)
{
    d_->view->horizontalHeader()->setFont(font);
    d_->captionBar->setFont(font);
}

void DataGrid::setAllowUpdate(bool allow)
{
    d_->model->setAllowUpdate(allow);
}

void DataGrid::setAllowAddNew(bool allow)
{
    d_->model->setAllowAddNew(allow);
}

void DataGrid::setAllowDelete(bool allow)
{
    // deleteSelectedRows reads this at each attempt, so it also governs rows selected earlier.
    d_->allowDelete = allow;
}

void DataGrid::setAllowRowSizing(bool allow)
{
    d_->rowHeader->setAllowRowSizing(allow);
}

void DataGrid::setRecordSelectors(bool show)
{
    d_->recordSelectors = show;
    d_->rowHeader->setVisible(show);
}

void DataGrid::setWrapCellPointer(bool wrap)
{
    d_->view->setWrapCellPointer(wrap);
}

QTableView* DataGrid::view() const
{
    return d_->view;
}

} // namespace platform
