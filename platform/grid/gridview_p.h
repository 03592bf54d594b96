#pragma once

#include <QTableView>
#include <functional>

namespace platform
{

// What the grid's table view and record selectors ask of the grid that owns them.
class GridViewHost
{
public:
    virtual ~GridViewHost() = default;
    // The user is about to move the current cell to another row: the row in edit is written
    // first. False keeps the current row (the write failed and was reported).
    virtual bool leaveRow(int toRow) = 0;
    // Whether row is the new-row line holding typed text not yet written.
    virtual bool isNewRowInEdit(int row) const = 0;
    // The current cell has moved (by the user or by code).
    virtual void currentMoved(const QModelIndex& current, const QModelIndex& previous) = 0;
    // Brackets one piece of input handling; work asked for from inside is done at its end.
    virtual void beginHandling() = 0;
    virtual void endHandling() = 0;
    // Delete pressed outside an editor.
    virtual void deleteSelectedRows() = 0;
    // Escape pressed outside an editor.
    virtual void cancelRowEdit() = 0;
    // A mouse click on the cells or the record selectors.
    virtual void clicked() = 0;
};

// Brackets input handling on a host for as long as it lives.
class HandlingScope
{
public:
    explicit HandlingScope(GridViewHost* host) : host_(host) { host_->beginHandling(); }
    ~HandlingScope() { host_->endHandling(); }
    HandlingScope(const HandlingScope&) = delete;
    HandlingScope& operator=(const HandlingScope&) = delete;

private:
    GridViewHost* host_;
};

// The table view of a data grid. Every move of the current cell to another row goes past the
// host first, so a row in edit is written before it is left; Tab and Shift+Tab move the current
// cell and never the focus; a cell is edited only while it is the current cell. Moving on from the
// last cell of a new-row line in edit (Tab, or Right when wrapping) or down from it writes the new
// row and goes on to the new-row line that follows it.
class GridView : public QTableView
{
public:
    GridView(GridViewHost* host, QWidget* parent = nullptr);

    using QTableView::edit;

    // Moving on from the last column goes to the first column of the next row, and back.
    void setWrapCellPointer(bool wrap) { wrap_ = wrap; }
    // Lays the view out now (rows, columns and scroll bars) and scrolls the current cell into
    // view: a layout change must not leave the current row hidden, and no deferred layout runs
    // before the next event.
    void keepCurrentInView();
    // The open cell editor, if any.
    void setEditorTracker(std::function<QWidget*()> tracker) { editor_ = std::move(tracker); }
    // Puts the open editor's text into the model, keeping the editor open.
    void flushEditor();
    // Closes the open editor without keeping its text.
    void discardEditor();
    // Lays out rows again after the row height changed with the header's signals blocked.
    void relayoutRows();
    // Typing never jumps to a row by its text: a move would pass by the row write.
    void keyboardSearch(const QString&) override {}

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Scrolled by whole rows, the top row starts at the top edge, also at the end of the ledger,
    // where the toolkit would align the last row with the bottom edge and cut the top one.
    void alignTopRow();
    QModelIndex targetOf(CursorAction action, Qt::KeyboardModifiers modifiers) const;

    GridViewHost* host_;
    bool wrap_ = true;
    std::function<QWidget*()> editor_;
};

} // namespace platform
