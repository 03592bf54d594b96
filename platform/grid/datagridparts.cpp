#include "datagrid_p.h"
#include "griddelegate_p.h"
#include "platform/controls/bgrcolors.h"
#include "platform/controls/twips.h"
#include "platform/grid/recordsetmodel.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace platform
{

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

// Past the last column and below the last row the headers show the button face, whatever colour
// the window around the grid has.
void DataGrid::Impl::paintHeadersAsButtons()
{
    for (QHeaderView* h : {view->horizontalHeader(), static_cast<QHeaderView*>(rowHeader)}) {
        QPalette palette = h->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Button));
        h->setPalette(palette);
        h->viewport()->setBackgroundRole(QPalette::Button);
        h->viewport()->setAutoFillBackground(true);
    }
}

} // namespace platform
