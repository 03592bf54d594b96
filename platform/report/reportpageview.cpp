#include "platform/report/reportpageview.h"

#include "platform/report/reportlayout.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <list>

namespace platform
{

namespace
{

constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.1; // against the size on paper
constexpr double kMaxZoom = 4.0;
// The pictures kept: the pages in view and a few around, within a budget of memory, but never
// fewer than a view can show at once.
constexpr int kKeptPictures = 8;
constexpr int kAlwaysKept = 3;
constexpr qsizetype kPictureBudgetBytes = 96 * 1024 * 1024;
constexpr int kFitMarginPixels = 24; // room beside a page fitted to the width, scroll bar included
const QColor kGround(160, 160, 160);

} // namespace

// The scene is the column of pages in device pixels; drawBackground paints the pages the exposed
// rectangle meets. No item per page: a scene of twenty thousand items costs more to build than
// the report's first page.
class ReportPageView::Canvas : public QGraphicsView
{
public:
    explicit Canvas(QWidget* parent) : QGraphicsView(parent)
    {
        // Owned as a child: it goes after the view, which then no longer moves its scroll bars.
        scene_ = new QGraphicsScene(this);
        setScene(scene_);
        setBackgroundBrush(kGround);
        setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
        setTransformationAnchor(QGraphicsView::AnchorViewCenter);
        setFrameShape(QFrame::NoFrame);
    }

    void setPages(std::shared_ptr<const ReportLayout> layout, const QRectF& paper,
                  const QRectF& printable, int dpi)
    {
        layout_ = std::move(layout);
        paper_ = paper.size();
        origin_ = printable.topLeft() - paper.topLeft();
        dpi_ = dpi;
        gap_ = std::max(1.0, paper_.width() / 40);
        pictures_.clear();
        drawn_ = 0;
        complete_ = !layout_ || layout_->isComplete();
        fitScene();
        if (fit_)
            fitWidth();
        viewport()->update();
    }

    void pagesFound()
    {
        fitScene();
        if (!complete_ && layout_ && layout_->isComplete()) {
            complete_ = true;
            pictures_.clear();
            viewport()->update();
        }
    }

    int pageCount() const { return layout_ ? layout_->pageCount() : 0; }
    int drawn() const { return drawn_; }
    double scale() const { return transform().m11(); }
    double pageStep() const { return paper_.height() + gap_; }
    double pageTop(int index) const { return gap_ + index * pageStep(); }
    int dpi() const { return dpi_; }

    void zoomBy(double factor)
    {
        fit_ = false;
        setScale(scale() * factor);
    }

    void fitWidth()
    {
        if (paper_.isEmpty())
            return;
        const double room = std::max(50, viewport()->width() - kFitMarginPixels);
        setScale(room / (paper_.width() + 2 * gap_));
    }

    // The 0-based page under the middle of the view.
    int pageInView() const
    {
        const QPointF centre = mapToScene(viewport()->rect().center());
        return std::clamp(int(std::floor((centre.y() - gap_ / 2) / pageStep())), 0,
                          std::max(0, pageCount() - 1));
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QGraphicsView::resizeEvent(event);
        if (fit_)
            fitWidth();
    }

    void drawBackground(QPainter* painter, const QRectF& exposed) override
    {
        painter->fillRect(exposed, kGround);
        const int pages = pageCount();
        if (pages == 0)
            return;
        const int first =
            std::clamp(int(std::floor((exposed.top() - gap_) / pageStep())), 0, pages - 1);
        const int last = std::clamp(int(std::floor(exposed.bottom() / pageStep())), 0, pages - 1);
        // The pictures are made at the pixel size the pages take on screen.
        const double ratio = devicePixelRatioF();
        const QSize size(std::max(1, int(std::lround(paper_.width() * scale() * ratio))),
                         std::max(1, int(std::lround(paper_.height() * scale() * ratio))));
        for (int page = first; page <= last; ++page) {
            const QRectF sheet(QPointF(gap_, pageTop(page)), paper_);
            painter->fillRect(sheet.translated(gap_ / 6, gap_ / 6), QColor(90, 90, 90));
            painter->drawImage(sheet, picture(page, size));
        }
    }

private:
    struct Picture {
        int page = 0;
        QImage image;
    };

    // The page drawn at size, from the kept pictures or drawn now. The image has the layout
    // device's resolution, so the layout's fonts come out at their size on paper, scaled down.
    const QImage& picture(int page, const QSize& size)
    {
        for (auto it = pictures_.begin(); it != pictures_.end(); ++it) {
            if (it->page == page && it->image.size() == size) {
                pictures_.splice(pictures_.begin(), pictures_, it);
                return pictures_.front().image;
            }
        }
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = int(std::lround(dpi_ / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                                   QPainter::SmoothPixmapTransform);
            painter.scale(size.width() / paper_.width(), size.height() / paper_.height());
            painter.translate(origin_);
            layout_->paintPage(painter, page);
        }
        ++drawn_;
        pictures_.push_front(Picture{page, std::move(image)});
        const qsizetype bytes = std::max<qsizetype>(1, pictures_.front().image.sizeInBytes());
        const int kept = std::clamp(int(kPictureBudgetBytes / bytes), kAlwaysKept, kKeptPictures);
        while (int(pictures_.size()) > kept)
            pictures_.pop_back();
        return pictures_.front().image;
    }

    // The scene as tall as the column of the pages found.
    void fitScene()
    {
        scene_->setSceneRect(0, 0, paper_.width() + 2 * gap_,
                             gap_ + std::max(1, pageCount()) * (paper_.height() + gap_));
    }

    void setScale(double scale)
    {
        // The zoom is bounded as the screen sees it: logical pixels per device pixel.
        const double screen = double(logicalDpiY()) / std::max(1, dpi_);
        scale = std::clamp(scale, kMinZoom * screen, kMaxZoom * screen);
        setTransform(QTransform::fromScale(scale, scale));
    }

    QGraphicsScene* scene_ = nullptr;
    std::shared_ptr<const ReportLayout> layout_;
    QSizeF paper_;
    QPointF origin_;
    int dpi_ = 96;
    double gap_ = 1;
    bool fit_ = true;
    bool complete_ = true;        // the layout had found every page when last told
    std::list<Picture> pictures_; // most recently shown first
    int drawn_ = 0;
};

ReportPageView::ReportPageView(QWidget* parent) : QWidget(parent), canvas_(new Canvas(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(canvas_);
    connect(canvas_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ReportPageView::followScroll);
    connect(canvas_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &ReportPageView::followScroll);
}

ReportPageView::~ReportPageView()
{
    // The canvas goes after this object: its scroll bars no longer tell it anything.
    disconnect(canvas_->verticalScrollBar(), nullptr, this, nullptr);
}

void ReportPageView::setPages(std::shared_ptr<const ReportLayout> layout, const QRectF& paper,
                              const QRectF& printable, int dpi)
{
    canvas_->setPages(std::move(layout), paper, printable, dpi);
    current_ = pageCount() > 0 ? 1 : 0;
    setCurrentPage(current_);
    emit currentPageChanged();
}

void ReportPageView::pagesFound()
{
    canvas_->pagesFound();
}

int ReportPageView::pageCount() const
{
    return canvas_->pageCount();
}

void ReportPageView::setCurrentPage(int page)
{
    const int pages = pageCount();
    if (pages == 0)
        return;
    page = std::clamp(page, 1, pages);
    QScrollBar* bar = canvas_->verticalScrollBar();
    scrolling_ = true;
    bar->setValue(int(
        std::lround((canvas_->pageTop(page - 1) - canvas_->pageStep() / 80) * canvas_->scale())));
    scrolling_ = false;
    if (current_ != page) {
        current_ = page;
        emit currentPageChanged();
    }
}

double ReportPageView::zoomFactor() const
{
    return canvas_->scale() * logicalDpiY() / std::max(1, canvas_->dpi());
}

void ReportPageView::zoomIn()
{
    const int page = current_;
    canvas_->zoomBy(kZoomStep);
    setCurrentPage(page);
}

void ReportPageView::zoomOut()
{
    const int page = current_;
    canvas_->zoomBy(1 / kZoomStep);
    setCurrentPage(page);
}

int ReportPageView::pagesDrawn() const
{
    return canvas_->drawn();
}

void ReportPageView::followScroll()
{
    if (scrolling_ || pageCount() == 0)
        return;
    const QScrollBar* bar = canvas_->verticalScrollBar();
    int page = canvas_->pageInView() + 1;
    if (bar->maximum() > bar->minimum()) {
        if (bar->value() >= bar->maximum())
            page = pageCount();
        else if (bar->value() <= bar->minimum())
            page = 1;
    }
    if (page != current_) {
        current_ = page;
        emit currentPageChanged();
    }
}

} // namespace platform
