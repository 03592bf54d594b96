#pragma once

#include <QRectF>
#include <QWidget>
#include <memory>

namespace platform
{

class ReportLayout;

// The pages of a laid-out report, one under the other on a grey ground, to scroll through and
// zoom. Only the pages in view are drawn, each when it first comes into view, and the last few
// drawn are kept as pictures at the current zoom; so opening a report of twenty thousand pages
// costs the drawing of the first one or two, and memory stays a few pictures' worth.
//
// It starts fitted to its width and stays so on resizing until zoomed in or out.
class ReportPageView : public QWidget
{
    Q_OBJECT
public:
    explicit ReportPageView(QWidget* parent = nullptr);
    ~ReportPageView() override;

    // Shows the pages of layout (null: none), back at the first page. paper is the sheet and
    // printable the area the layout paints in, in the pixels of its device, dpi that device's
    // resolution. The layout's document must outlive the view's use of the layout.
    void setPages(std::shared_ptr<const ReportLayout> layout, const QRectF& paper,
                  const QRectF& printable, int dpi);

    // After the layout has found more pages (ReportLayout::paginateFurther): the column of pages
    // grows to hold them, and once the layout is complete the pages drawn before are drawn again
    // with their count.
    void pagesFound();

    int pageCount() const;
    // 1-based; the page in the middle of the view (the last once scrolled to the end); 0 with no
    // pages.
    int currentPage() const { return current_; }
    void setCurrentPage(int page);

    // The pages' size on screen against their size on paper.
    double zoomFactor() const;
    void zoomIn();
    void zoomOut();

    // How many times a page has been drawn since the last setPages: the pages shown, not the
    // report's.
    int pagesDrawn() const;

signals:
    void currentPageChanged();

private:
    class Canvas;
    Canvas* canvas_ = nullptr;
    int current_ = 0;
    bool scrolling_ = false; // setCurrentPage is moving the view: the page is already known

    void followScroll();
};

} // namespace platform
