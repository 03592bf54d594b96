/*
 * Paints the record selectors and turns mouse input on them into either a drag that sets the
 * height of all rows or ordinary row selection. A press that dividerAt finds on a divider stores
 * the rows above it in dragRows_; while that is above zero, moves feed the row height handler and
 * the release only ends the drag. Other input goes to QHeaderView inside a HandlingScope, and a
 * press on another row must first pass the host's leaveRow. Marks are asked for at each paint and
 * not stored, so a changed mark needs only a repaint.
 */
#include "gridrowheader_p.h"
#include "gridview_p.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

namespace platform
{

namespace
{

constexpr int kDividerGrip = 2;
constexpr int kMinimumRowHeight = 6;

void drawRaisedPanel(QPainter* p, const QRect& r, const QPalette& palette, bool sunken)
{
    p->fillRect(r, palette.button());
    const QColor light = sunken ? palette.dark().color() : palette.light().color();
    const QColor dark = sunken ? palette.light().color() : palette.dark().color();
    p->setPen(light);
    p->drawLine(r.topLeft(), r.topRight());
    p->drawLine(r.topLeft(), r.bottomLeft());
    p->setPen(dark);
    p->drawLine(r.bottomLeft(), r.bottomRight());
    p->drawLine(r.topRight(), r.bottomRight());
}

void drawTriangle(QPainter* p, const QRect& r)
{
    // Two pixels stay free above and below. In rows of the minimum height, 6, h is 2 and no mark
    // is drawn.
    const int h = qMin(r.height() - 4, 9);
    if (h < 3)
        return;
    const int half = h / 2;
    const QPoint c = r.center();
    QPainterPath path;
    path.moveTo(c.x() - half / 2 - 1, c.y() - half);
    path.lineTo(c.x() - half / 2 - 1, c.y() + half);
    path.lineTo(c.x() + half / 2 + 1, c.y());
    path.closeSubpath();
    p->fillPath(path, Qt::black);
}

void drawPencil(QPainter* p, const QRect& r)
{
    const int h = qMin(r.height() - 4, 10);
    if (h < 4)
        return;
    const QPoint c = r.center();
    const QPoint tip(c.x() - h / 2, c.y() + h / 2);
    const QPoint end(c.x() + h / 2, c.y() - h / 2);
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::FlatCap));
    p->drawLine(tip + QPoint(2, -2), end);
    p->setPen(QPen(Qt::black, 1));
    p->drawLine(tip, tip + QPoint(2, -2));
    p->setRenderHint(QPainter::Antialiasing, false);
}

void drawStar(QPainter* p, const QRect& r)
{
    QFont f = p->font();
    f.setBold(true);
    p->setFont(f);
    p->setPen(Qt::black);
    p->drawText(r, Qt::AlignCenter, QStringLiteral("*"));
}

} // namespace

GridRowHeader::GridRowHeader(GridViewHost* host, QWidget* parent)
    : QHeaderView(Qt::Vertical, parent), host_(host)
{
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(true);
    setHighlightSections(false);
    setMinimumSectionSize(kMinimumRowHeight);
    // Without tracking, moves arrive only while a button is held, and the split cursor would not
    // show over a divider.
    setMouseTracking(true);
}

void GridRowHeader::setSelectorWidth(int pixels)
{
    width_ = pixels;
    updateGeometry();
}

void GridRowHeader::takeSettingsOf(const GridRowHeader& other)
{
    markOf_ = other.markOf_;
    rowHeightChanged_ = other.rowHeightChanged_;
    allowSizing_ = other.allowSizing_;
    setDefaultSectionSize(other.defaultSectionSize());
    setSelectorWidth(other.width_);
}

void GridRowHeader::paintEvent(QPaintEvent* event)
{
    // At the end of the ledger the grid keeps the top row whole, so a strip of the viewport can
    // lie below the last row. When no point of the damaged area maps to a row (that strip
    // exposed as a scroll bar comes or goes) the toolkit's header paints every row from the
    // first to the last: a million rows for a few pixels. Reaching up to the last row keeps its
    // walk to the rows in view; what is painted stays clipped to the damaged area.
    const int belowLastRow = length() - offset();
    // With 10 rows of 20 pixels scrolled by 100, belowLastRow is 100: damage starting at 110 is
    // extended up to 99, the last pixel of the last row.
    if (count() > 0 && event->rect().top() >= belowLastRow) {
        QRect reach = event->rect();
        reach.setTop(belowLastRow - 1);
        QPaintEvent reaching(reach);
        QHeaderView::paintEvent(&reaching);
        return;
    }
    QHeaderView::paintEvent(event);
}

QSize GridRowHeader::sizeHint() const
{
    return QSize(width_, defaultSectionSize());
}

void GridRowHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const bool selected =
        selectionModel() && selectionModel()->isRowSelected(logicalIndex, rootIndex());
    drawRaisedPanel(painter, rect, palette(), selected);
    const Mark mark = markOf_ ? markOf_(logicalIndex) : Mark::None;
    switch (mark) {
    case Mark::Current:
        drawTriangle(painter, rect);
        break;
    case Mark::Editing:
        drawPencil(painter, rect);
        break;
    case Mark::NewRow:
        drawStar(painter, rect);
        break;
    case Mark::None:
        break;
    }
}

int GridRowHeader::dividerAt(int y) const
{
    // With rows of 20 pixels, y 39 (near the bottom of row 1) and y 41 (near the top of row 2)
    // both find the divider at 40, and (40 + 10) / 20 gives 2 rows. The top edge of the first row
    // is no divider, and one at the view's top edge gives 0, as there is no row above it to size.
    const int height = qMax(1, defaultSectionSize());
    const int index = logicalIndexAt(y);
    if (index < 0)
        return 0;
    const int top = sectionViewportPosition(index);
    int bottom = top + sectionSize(index);
    if (y - top <= kDividerGrip && index > 0)
        bottom = top;
    else if (bottom - y > kDividerGrip)
        return 0;
    const int rows = (bottom + height / 2) / height;
    return rows > 0 ? rows : 0;
}

void GridRowHeader::mousePressEvent(QMouseEvent* event)
{
    const int y = event->position().toPoint().y();
    if (allowSizing_ && event->button() == Qt::LeftButton) {
        if (const int rows = dividerAt(y); rows > 0) {
            dragRows_ = rows;
            event->accept();
            return;
        }
    }
    // The scope keeps the grid busy, so if leaveRow leads fitRowHeader to replace this header, its
    // deletion is deferred and this handler can still finish.
    HandlingScope scope(host_);
    const int row = logicalIndexAt(y);
    const QModelIndex current = selectionModel() ? selectionModel()->currentIndex() : QModelIndex();
    // Asked before the base class selects the row; on a refusal the press is swallowed, so the
    // current row and the selection stay.
    if (row >= 0 && current.isValid() && row != current.row() && !host_->leaveRow(row)) {
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void GridRowHeader::mouseMoveEvent(QMouseEvent* event)
{
    const int y = event->position().toPoint().y();
    if (dragRows_ > 0) {
        // The height is shared over the rows above the divider: 3 rows dragged to y 75 become 25
        // each. Dragging above the view stops at the minimum.
        const int height = qMax(kMinimumRowHeight, y / dragRows_);
        if (height != defaultSectionSize() && rowHeightChanged_)
            rowHeightChanged_(height);
        event->accept();
        return;
    }
    if (event->buttons() == Qt::NoButton) {
        if (allowSizing_ && dividerAt(y) > 0)
            setCursor(Qt::SplitVCursor);
        else
            unsetCursor();
    }
    HandlingScope scope(host_);
    QHeaderView::mouseMoveEvent(event);
}

void GridRowHeader::mouseReleaseEvent(QMouseEvent* event)
{
    if (dragRows_ > 0) {
        dragRows_ = 0;
        event->accept();
        return;
    }
    HandlingScope scope(host_);
    QHeaderView::mouseReleaseEvent(event);
    // Reported with the scope still open, so work put off during handling waits until the click's
    // receivers have run.
    host_->clicked();
}

void GridRowHeader::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (allowSizing_ && dividerAt(event->position().toPoint().y()) > 0) {
        event->accept();
        return;
    }
    HandlingScope scope(host_);
    QHeaderView::mouseDoubleClickEvent(event);
}

} // namespace platform
