/*
 * Reads and changes one grid column by its index. Settings come from the model, and a width that
 * was not set comes from the view. The readers of settings check the index against the column
 * count and fall back to an empty text, zero or left alignment. Setting changes go through
 * changeColumn() as a small function that sets one field, while cell text is handed on to the
 * grid's state.
 */
#include "datagrid_p.h"
#include "platform/controls/twips.h"
#include "platform/core/displayformat.h"
#include "platform/grid/recordsetmodel.h"

namespace platform
{

QString GridColumn::caption() const
{
    return index_ < grid_->columnCount() ? grid_->d_->model->column(index_).caption : QString();
}

void GridColumn::setCaption(const QString& caption)
{
    grid_->d_->changeColumn(index_, [&](GridColumnSettings& c) { c.caption = caption; });
}

int GridColumn::width() const
{
    if (index_ >= grid_->columnCount())
        return 0;
    const int twips = grid_->d_->model->column(index_).widthTwips;
    // A negative stored width stands for no setting, so the section's present pixel width is
    // converted instead.
    return twips >= 0 ? twips : pixelsToTwips(grid_->d_->view->columnWidth(index_));
}

void GridColumn::setWidth(int twips)
{
    auto* d = grid_->d_.get();
    if (index_ >= grid_->columnCount())
        return;
    // Negative widths become 0: stored as they are, width() would take them for no setting.
    twips = std::max(0, twips);
    d->changeColumn(index_, [&](GridColumnSettings& c) { c.widthTwips = twips; });
    // Resizing the section makes the header emit sectionResized, whose handler would store the
    // width again after a round trip through pixels. The flag holds that handler back, so the
    // exact twips stay.
    d->applyingWidths = true;
    d->view->setColumnWidth(index_, twipsToPixels(twips));
    d->applyingWidths = false;
    d->view->keepCurrentInView();
}

int GridColumn::alignment() const
{
    const ColumnAlignment alignment = index_ < grid_->columnCount()
                                          ? grid_->d_->model->column(index_).alignment
                                          : ColumnAlignment::Left;
    return int(alignment);
}

void GridColumn::setAlignment(ColumnAlignment alignment)
{
    grid_->d_->changeColumn(index_, [&](GridColumnSettings& c) { c.alignment = alignment; });
}

void GridColumn::setAlignment(int alignment)
{
    setAlignment(ColumnAlignment(alignment));
}

QString GridColumn::numberFormat() const
{
    return index_ < grid_->columnCount() ? grid_->d_->model->column(index_).numberFormat
                                         : QString();
}

void GridColumn::setNumberFormat(const QString& pattern)
{
    grid_->d_->changeColumn(index_, [&](GridColumnSettings& c) { c.numberFormat = pattern; });
}

QString GridColumn::dataField() const
{
    return index_ < grid_->columnCount() ? grid_->d_->model->column(index_).dataField : QString();
}

QString GridColumn::text() const
{
    return grid_->d_->cellText(index_);
}

void GridColumn::setText(const QVariant& value)
{
    grid_->d_->setCellText(index_, value);
}

} // namespace platform
