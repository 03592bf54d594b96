/*
 * Moves the current cell by key, Tab and mouse, and asks the host before the current row is left.
 * A refusal from leaveRow() keeps the current cell where it is, so the question must come before
 * the base class acts. Once the current cell has moved, currentChanged() reports it to the host.
 * The input handlers open a handling scope, which may nest, so that the host can put off work
 * until the outermost one ends. The view also keeps its top row whole after layout and scrolling.
 */
#include "gridview_p.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace platform
{

GridView::GridView(GridViewHost* host, QWidget* parent) : QTableView(parent), host_(host)
{
    setTabKeyNavigation(true);
    setSortingEnabled(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Merely arriving at a cell is not among the triggers; typing, a double click or the edit key
    // opens the editor.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// Hands the editor's text to the model but leaves the editor open. Does nothing when no tracker is
// set or no editor is open.
void GridView::flushEditor()
{
    if (QWidget* editor = editor_ ? editor_() : nullptr)
        commitData(editor);
}

// Closes the editor without committing, so text not yet handed to the model is dropped.
void GridView::discardEditor()
{
    if (QWidget* editor = editor_ ? editor_() : nullptr)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void GridView::relayoutRows()
{
    updateGeometries();
    viewport()->update();
    verticalHeader()->viewport()->update();
}

// Only computes where a key would lead; asking the host is left to moveCursor(). At an edge the
// result is the current cell itself, and with no current cell it is the first one. An empty model
// gives an invalid index.
QModelIndex GridView::targetOf(CursorAction action, Qt::KeyboardModifiers modifiers) const
{
    if (!model())
        return QModelIndex();
    const int rows = model()->rowCount(rootIndex());
    const int columns = model()->columnCount(rootIndex());
    if (rows == 0 || columns == 0)
        return QModelIndex();
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return model()->index(0, 0, rootIndex());
    int row = current.row();
    int column = current.column();
    const int height = qMax(1, verticalHeader()->defaultSectionSize());
    // One row less than fits, so a page step keeps a row of context: 210 pixels with 20 pixel rows
    // gives 10 - 1 = 9. The step is at least one row.
    const int page = qMax(1, viewport()->height() / height - 1);
    switch (action) {
    case MoveNext:
    case MoveRight:
        if (column + 1 < columns)
            ++column;
        else if (wrap_ && row + 1 < rows)
            ++row, column = 0;
        break;
    case MovePrevious:
    case MoveLeft:
        if (column > 0)
            --column;
        else if (wrap_ && row > 0)
            --row, column = columns - 1;
        break;
    case MoveUp:
        row = qMax(0, row - 1);
        break;
    case MoveDown:
        row = qMin(rows - 1, row + 1);
        break;
    case MovePageUp:
        row = qMax(0, row - page);
        break;
    case MovePageDown:
        row = qMin(rows - 1, row + page);
        break;
    case MoveHome:
        if (modifiers & Qt::ControlModifier)
            row = 0;
        else
            column = 0;
        break;
    case MoveEnd:
        if (modifiers & Qt::ControlModifier)
            row = rows - 1;
        else
            column = columns - 1;
        break;
    }
    return model()->index(row, column, rootIndex());
}

QModelIndex GridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    const QModelIndex target = targetOf(cursorAction, modifiers);
    if (current.isValid() && target == current && host_->isNewRowInEdit(current.row())) {
        // Nothing lies past the new-row line until its row is written; staying put would have the
        // next row's typing replace what was just typed.
        const bool onwards = (cursorAction == MoveNext || (cursorAction == MoveRight && wrap_)) &&
                             current.column() == model()->columnCount(rootIndex()) - 1;
        if (onwards || cursorAction == MoveDown) {
            const int row = current.row() + 1;
            if (!host_->leaveRow(row))
                return currentIndex();
            // Looked up only after leaveRow(), since the row may not exist before. From the last
            // column of new row 7, Tab leads to row 8, column 0, while Down keeps the column. If
            // there is still no such row, the current cell stays.
            const QModelIndex next =
                model()->index(row, onwards ? 0 : current.column(), rootIndex());
            return next.isValid() ? next : currentIndex();
        }
    }
    // Moves within a row never ask the host.
    if (target.isValid() && current.isValid() && target.row() != current.row() &&
        !host_->leaveRow(target.row()))
        return currentIndex();
    return target;
}

bool GridView::focusNextPrevChild(bool next)
{
    HandlingScope scope(host_);
    // Tab and Shift+Tab take the same path as the cursor keys, so a row that may not be left holds
    // them too.
    const QModelIndex target = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
    if (target.isValid() && target != currentIndex())
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    // Tab stays in the grid, also at its last cell.
    return true;
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    HandlingScope scope(host_);
    // The keypad's Del comes with the keypad modifier: it deletes as the other Delete key does.
    if (state() != EditingState && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (event->key() == Qt::Key_Delete) {
            host_->deleteSelectedRows();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            host_->cancelRowEdit();
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void GridView::mousePressEvent(QMouseEvent* event)
{
    HandlingScope scope(host_);
    const QModelIndex index = indexAt(event->position().toPoint());
    const QModelIndex current = currentIndex();
    // Asked before the base class sees the press, because that moves the current cell. A press on
    // empty space or within the current row needs no question.
    if (index.isValid() && current.isValid() && index.row() != current.row() &&
        !host_->leaveRow(index.row())) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void GridView::mouseReleaseEvent(QMouseEvent* event)
{
    HandlingScope scope(host_);
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        host_->clicked();
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    HandlingScope scope(host_);
    QTableView::mouseDoubleClickEvent(event);
}

bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Only the current cell can be edited. An editor elsewhere would get round the check that
    // leaveRow() makes before a row is left.
    if (index.isValid() && index != currentIndex())
        return false;
    return QTableView::edit(index, trigger, event);
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    HandlingScope scope(host_);
    // The base class goes first: it commits and closes an editor still open on the previous cell,
    // so the host finds that text already in the model.
    QTableView::currentChanged(current, previous);
    host_->currentMoved(current, previous);
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Closing with a hint such as edit-next moves the current cell from in here, so this counts as
    // handling too.
    HandlingScope scope(host_);
    QTableView::closeEditor(editor, hint);
}

void GridView::updateGeometries()
{
    QTableView::updateGeometries();
    alignTopRow();
}

void GridView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    alignTopRow();
}

// Scrolled to the end, the toolkit lines the last row up with the bottom edge and cuts the top
// row. With 100 rows of 20 pixels in a 210 pixel view that is offset 1790; the scroll bar's value
// 90 stands for row 90, so the offset becomes 1800 and a 10 pixel strip stays free below. The
// header's dividerAt() counts on this alignment.
void GridView::alignTopRow()
{
    if (verticalScrollMode() != QAbstractItemView::ScrollPerItem)
        return;
    QHeaderView* rows = verticalHeader();
    const int top = rows->logicalIndex(verticalScrollBar()->value());
    if (top < 0)
        return;
    const int offset = rows->sectionPosition(top);
    // An unchanged offset is left alone, which saves a repaint on each layout or scroll step.
    if (offset >= 0 && rows->offset() != offset) {
        rows->setOffset(offset);
        viewport()->update();
    }
}

void GridView::keepCurrentInView()
{
    // The scroll ranges must match the new sizes before scrollTo() works with them.
    updateGeometries();
    if (currentIndex().isValid())
        scrollTo(currentIndex());
}

} // namespace platform
