#include "datagrid_p.h"
#include "griddelegate_p.h"
#include "platform/controls/bgrcolors.h"
#include "platform/controls/twips.h"
#include "platform/grid/recordsetmodel.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace platform
{

namespace
{

// Past this many rows held beyond those shown (about 8 bytes each, half a megabyte) the record
// selectors are made anew.
constexpr int kRowsHeldBeyondShown = 65536;

// Past the last column and below the last row a header shows the button face, whatever colour
// the window around the grid has.
void paintAsButtons(QHeaderView* header)
{
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    header->setPalette(palette);
    header->viewport()->setBackgroundRole(QPalette::Button);
    header->viewport()->setAutoFillBackground(true);
}

} // namespace

// The grid's parts, built in this order by the constructor.

void DataGrid::Impl::buildCaptionBar(QVBoxLayout* layout)
{
    captionBar = new QLabel(q);
    captionBar->setAlignment(Qt::AlignCenter);
    captionBar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    captionBar->setAutoFillBackground(true);
    captionBar->setBackgroundRole(QPalette::Button);
    captionBar->setForegroundRole(QPalette::ButtonText);
    captionBar->hide();
    layout->addWidget(captionBar);
}

void DataGrid::Impl::buildView(QVBoxLayout* layout)
{
    view = new GridView(this, q);
    view->setFrameShape(QFrame::NoFrame);
    layout->addWidget(view);
    // Focus given to the grid (the window sends the user back to a row that did not fit) goes
    // where the keys are handled.
    q->setFocusProxy(view);
}

void DataGrid::Impl::buildRowHeader()
{
    rowHeader = new GridRowHeader(this, view);
    view->setVerticalHeader(rowHeader);
    rowHeader->setMarkSource([this](int row) { return markOf(row); });
    rowHeader->setRowHeightHandler([this](int pixels) {
        rowHeightTwips = pixelsToTwips(pixels);
        applyRowHeight(pixels);
    });
}

GridRowHeader::Mark DataGrid::Impl::markOf(int row) const
{
    using Mark = GridRowHeader::Mark;
    const QLineEdit* editor = delegate->openEditor();
    if (row == model->pendingRow() ||
        (editor && editor->isModified() && delegate->editorIndex().row() == row))
        return Mark::Editing;
    if (row == current().row())
        return Mark::Current;
    if (model->isNewRowLine(row))
        return Mark::NewRow;
    return Mark::None;
}

void DataGrid::Impl::buildDelegate()
{
    delegate = new GridDelegate(q);
    view->setItemDelegate(delegate);
    delegate->setEditedHandler([this] { repaintSelectors(); });
    view->setEditorTracker([this]() -> QWidget* { return delegate->openEditor(); });
}

void DataGrid::Impl::buildModel()
{
    model = new RecordSetModel(q);
    view->setModel(model);
    view->setShowGrid(false);
    QObject::connect(model, &QAbstractItemModel::dataChanged, q, [this] { repaintSelectors(); });
}

void DataGrid::Impl::buildColumnHeader()
{
    QHeaderView* header = view->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    // A header press must not select a column: that would move the current cell past the row
    // write. A click only reports the column.
    QObject::disconnect(header, &QHeaderView::sectionPressed, view, nullptr);
    QObject::disconnect(header, &QHeaderView::sectionEntered, view, nullptr);
    QObject::connect(header, &QHeaderView::sectionClicked, q,
                     [this](int section) { headerClicked(section); });
    QObject::connect(header, &QHeaderView::sectionResized, q, [this](int section, int, int size) {
        if (applyingWidths || section >= model->columnCount())
            return;
        changeColumn(section, [&](GridColumnSettings& c) { c.widthTwips = pixelsToTwips(size); });
    });
}

void DataGrid::Impl::headerClicked(int section)
{
    HandlingScope scope(this);
    view->flushEditor();
    if (model->hasPendingEdit()) {
        if (const Status written = writePending(); !written) {
            reportFailure(written.error());
            return;
        }
    }
    emit q->headClick(section);
}

void DataGrid::Impl::paintHeadersAsButtons()
{
    paintAsButtons(view->horizontalHeader());
    paintAsButtons(rowHeader);
}

void DataGrid::Impl::fitRowHeader()
{
    const int shown = rowHeader->count();
    if (rowHeaderRowsHeld - shown <= kRowsHeldBeyondShown) {
        rowHeaderRowsHeld = std::max(rowHeaderRowsHeld, shown);
        return;
    }
    GridRowHeader* held = rowHeader;
    rowHeader = new GridRowHeader(this, view);
    rowHeader->takeSettingsOf(*held);
    paintAsButtons(rowHeader);
    // The view deletes the header it parents when given another; this one may be handling an
    // event of its own (a click on a record selector that wrote a row and had the ledger read
    // again), so it is let go first and deleted once no input of the grid is being handled.
    QObject::disconnect(held, nullptr, view, nullptr);
    held->setParent(nullptr);
    view->setVerticalHeader(rowHeader);
    rowHeader->setVisible(recordSelectors);
    if (busy == 0)
        delete held;
    else
        held->deleteLater();
    rowHeaderRowsHeld = rowHeader->count();
}

} // namespace platform
