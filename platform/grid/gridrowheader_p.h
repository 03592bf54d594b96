#pragma once

#include <QHeaderView>
#include <functional>

namespace platform
{

class GridViewHost;

// The record selectors of a data grid: a narrow column at the left whose marks tell the current
// row, the row in edit and the new-row line. Every row has the same height; with row sizing
// allowed, dragging a row divider sets the height of all rows at once. The header never measures
// rows, so it costs the same for ten rows and for a million.
class GridRowHeader : public QHeaderView
{
public:
    enum class Mark { None, Current, Editing, NewRow };

    GridRowHeader(GridViewHost* host, QWidget* parent = nullptr);

    void setMarkSource(std::function<Mark(int row)> source) { markOf_ = std::move(source); }
    // Called while the user drags a row divider, with the new height in pixels.
    void setRowHeightHandler(std::function<void(int pixels)> handler)
    {
        rowHeightChanged_ = std::move(handler);
    }
    void setAllowRowSizing(bool allow) { allowSizing_ = allow; }
    void setSelectorWidth(int pixels);
    // What was set on other (the mark source, the row height handler, the sizing, the width and
    // the row height), taken by a header made to stand in its place.
    void takeSettingsOf(const GridRowHeader& other);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The number of rows from the top of the view to the divider under y, or 0 when y is not on
    // a divider.
    int dividerAt(int y) const;

    GridViewHost* host_;
    std::function<Mark(int)> markOf_;
    std::function<void(int)> rowHeightChanged_;
    bool allowSizing_ = true;
    // Wide enough for its marks and no wider: the main window's columns, laid out to the width of
    // its grids, fit beside the selector and a vertical scroll bar, so a long ledger shows no
    // horizontal bar that would scroll by two pixels.
    int width_ = 16;
    // While a divider is dragged: the rows above it, so that it follows the mouse.
    int dragRows_ = 0;
};

} // namespace platform
