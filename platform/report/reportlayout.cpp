#include "platform/report/reportlayout.h"

#include "platform/controls/fonts.h"
#include "platform/core/newfile.h"
#include "platform/report/reportprogress.h"
#include "reportcells_p.h"
#include "reportfaces_p.h"
#include "reportink_p.h"
#include "reportpainterink_p.h"
#include "reportpdf_p.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <vector>

namespace platform
{

namespace
{
// The PDF's resolution: the layout's pixels, a six-hundredth of an inch.
constexpr int kPdfDpi = 600;
} // namespace

// Where a page starts: a row, and the first of its lines printed there (a row taller than a
// page continues on the next). A page ends where the next one starts.
struct PageStart {
    int row = 0;
    int line = 0;
};

class ReportLayout::Layout
{
public:
    Layout(const ReportDocument& doc, QPaintDevice* device)
        : doc_(doc), title_(layoutFont(QStringLiteral("Arial"), 14, true), device),
          heading_(layoutFont(QStringLiteral("Arial"), 9), device),
          caption_(layoutFont(QStringLiteral("Arial"), 9, true), device),
          body_(layoutFont(QStringLiteral("Arial"), 9), device),
          footer_(layoutFont(QStringLiteral("Arial"), 8), device),
          glyphs_(layoutFont(QStringLiteral("Arial"), 9), device)
    {
        mm_ = device->logicalDpiY() / 25.4;
        width_ = device->width();
        height_ = device->height();
        pad_ = 1.0 * mm_;
        vpad_ = 0.4 * mm_;
        rule_ = std::max(1.0, 0.2 * mm_);

        double total = 0;
        for (const auto& column : doc_.columns)
            total += column.widthMm * mm_;
        const double scale = total > width_ ? width_ / total : 1.0;
        double x = 0;
        for (const auto& column : doc_.columns) {
            left_ << x;
            x += column.widthMm * mm_ * scale;
            right_ << x;
        }
        tableRight_ = x;

        captionTop_ = title_.lineSpacing + doc_.headings.size() * heading_.lineSpacing + 2 * mm_;
        bodyTop_ = captionTop_ + caption_.lineSpacing + 2 * vpad_ + rule_;
        bodyBottom_ = height_ - footer_.lineSpacing - 2 * mm_;
    }

    // Finds where each page starts. Each row is measured (its text formatted and, where it may
    // wrap, broken into lines) and let go: the pages keep row numbers only.
    void paginate()
    {
        startPagination();
        // The rows' heights, measured in the order the document keeps them, then taken in print
        // order.
        std::vector<int> heights(std::size_t(doc_.rowCount));
        for (int place = 0; place < doc_.rowCount; ++place)
            heights[std::size_t(place)] = rowLines(place);
        for (; placing_.row < doc_.rowCount; ++placing_.row)
            placeRow(heights[std::size_t(doc_.order[std::size_t(placing_.row)])]);
        finishPagination();
    }

    // The same a part at a time: the pages of up to rows more rows, each measured as it is placed.
    void paginateFurther(int rows)
    {
        if (placing_.complete)
            return;
        if (pages_.empty())
            startPagination();
        const int until = int(std::min<qint64>(doc_.rowCount, qint64(placing_.row) + rows));
        for (; placing_.row < until; ++placing_.row)
            placeRow(rowLines(doc_.order[std::size_t(placing_.row)]));
        if (placing_.row == doc_.rowCount)
            finishPagination();
    }

    bool isComplete() const { return placing_.complete; }
    const ReportDocument& document() const { return doc_; }
    void takePagesOf(const Layout& other)
    {
        pages_ = other.pages_;
        placing_ = other.placing_;
    }
    // The pages found whole: every page once complete, else all but the one rows are going to.
    int pageCount() const { return int(pages_.size()) - (placing_.complete ? 0 : 1); }

    // Draws one page with ink.
    void drawPage(PageInk& ink, int index)
    {
        const PageStart start = pages_[index];
        const PageStart end =
            index + 1 < int(pages_.size()) ? pages_[index + 1] : PageStart{doc_.rowCount, 0};
        paintHeader(ink);
        double y = bodyTop_;
        const int columns = int(doc_.columns.size());
        for (int row = start.row; row < doc_.rowCount && row <= end.row; ++row) {
            // The rows' values lie in the document's order, not the print order: asked for a few
            // rows ahead, they are in the cache when their turn comes.
            if (row == start.row) {
                for (int ahead = row; ahead < std::min(end.row + 1, doc_.rowCount); ++ahead)
                    for (const ReportDocument::Values& values : doc_.values)
                        values.prefetch(doc_.order[std::size_t(ahead)]);
            }
            const int firstLine = row == start.row ? start.line : 0;
            if (row == end.row && end.line <= firstLine)
                break;
            int lineCount = 0;
            for (int c = 0; c < columns; ++c) {
                cells_[c] = texts_.cell(row, c);
                broken_[c] = needsWrap(c, cells_[c]) ? wrap(cells_[c], room(c)) : QStringList();
                lineCount = std::max(lineCount, broken_[c].isEmpty() ? 1 : int(broken_[c].size()));
            }
            if (row == end.row)
                lineCount = end.line;
            lineCount -= firstLine;
            for (int c = 0; c < columns; ++c) {
                if (!broken_[c].isEmpty()) {
                    const QStringList& lines = broken_[c];
                    for (int l = 0; l < lineCount; ++l) {
                        const int at = firstLine + l;
                        if (at < lines.size())
                            cellText(ink, body_, c, y + vpad_ + l * body_.lineSpacing, lines[at]);
                    }
                } else if (firstLine == 0) {
                    cellText(ink, body_, c, y + vpad_, fitted(cells_[c], c));
                }
            }
            y += rowHeight(lineCount);
        }
        ink.rowsDone();
        if (placing_.complete && index == pageCount() - 1)
            paintTotals(ink, y);
        // Until every page is found the count is not known: the page is drawn again then.
        const QString foot = placing_.complete
                                 ? QStringLiteral("Pagina %1 di %2").arg(index + 1).arg(pageCount())
                                 : QStringLiteral("Pagina %1 di \u2026").arg(index + 1);
        const double footWidth = ink.width(footer_, foot);
        ink.text(footer_, (width_ - footWidth) / 2, height_ - footer_.lineSpacing + footer_.ascent,
                 foot);
    }

    // Paints one page with a painter; batchRows puts its rows into one glyph run (PainterInk),
    // for PDF output.
    void paintPage(QPainter& painter, int index, bool batchRows)
    {
        PainterInk ink(painter, body_, glyphs_, batchRows);
        drawPage(ink, index);
    }

private:
    // Where the pagination stands: the next row to place, how far down its page the rows so far
    // reach, and whether the page holds any.
    struct Placing {
        int row = 0;
        double y = 0;
        bool pageEmpty = true;
        bool complete = false;
        int linesPerPage = 1;
    };

    void startPagination()
    {
        pages_.assign(1, PageStart{0, 0});
        const double rowRoom = bodyBottom_ - bodyTop_ - 2 * vpad_;
        placing_ = Placing{};
        placing_.linesPerPage = std::max(1, int(std::floor(rowRoom / body_.lineSpacing)));
        placing_.y = bodyTop_;
    }

    void nextPage(int row, int line)
    {
        pages_.push_back(PageStart{row, line});
        placing_.pageEmpty = true;
        placing_.y = bodyTop_;
    }

    // Places the next row, of lines lines: on the page where it fits whole, else from the page
    // it starts on over the pages it needs.
    void placeRow(int lines)
    {
        const int row = placing_.row;
        double& y = placing_.y;
        if (lines <= placing_.linesPerPage && y + rowHeight(lines) > bodyBottom_)
            nextPage(row, 0);
        int line = 0;
        while (line < lines) {
            int fit = int(std::floor((bodyBottom_ - y - 2 * vpad_) / body_.lineSpacing));
            if (fit < 1 && y > bodyTop_) {
                nextPage(row, line);
                continue;
            }
            fit = std::clamp(fit, 1, lines - line);
            placing_.pageEmpty = false;
            y += rowHeight(fit);
            line += fit;
        }
    }

    // After the last row: the totals line on a page of its own when it does not fit.
    void finishPagination()
    {
        if (placing_.y + totalsHeight() > bodyBottom_ && !placing_.pageEmpty)
            nextPage(doc_.rowCount, 0);
        placing_.complete = true;
    }

    double rowHeight(int lines) const { return lines * body_.lineSpacing + 2 * vpad_; }
    double room(int column) const { return right_[column] - left_[column] - 2 * pad_; }

    // Whether a cell of a column that wraps takes more than one line, or may.
    bool needsWrap(int column, QStringView text)
    {
        return doc_.columns[column].wraps &&
               (text.contains(QLatin1Char('\n')) || bodyWidth(text) > room(column));
    }

    // The number of lines a row takes, by the place its values are kept at: the most any of its
    // cells wraps into.
    int rowLines(int place)
    {
        int lines = 1;
        for (int c = 0; c < doc_.columns.size(); ++c) {
            if (!doc_.columns[c].wraps)
                continue;
            // Most rows fit their line: a plain text measured from the document's own bytes, no
            // string made for it.
            const std::optional<std::string_view> plain = doc_.plainTextAt(place, c);
            double width = 0;
            if (plain && glyphs_.measureAsciiLine(*plain, &width) && width <= room(c))
                continue;
            const QString text = plain ? QString::fromUtf8(plain->data(), qsizetype(plain->size()))
                                       : doc_.cellAt(place, c);
            if (needsWrap(c, text))
                lines = std::max(lines, int(wrap(text, room(c)).size()));
        }
        return lines;
    }
    double totalsHeight() const { return 1 * mm_ + caption_.lineSpacing + 2 * vpad_; }

    double bodyWidth(QStringView text)
    {
        double width = 0;
        return glyphs_.measure(text, &width) ? width
                                             : body_.metrics.horizontalAdvance(text.toString());
    }

    // Breaks text into lines no wider than room: at line ends, then at blanks, and inside a word
    // only where the word alone is wider than room. Runs of blanks count as one.
    QStringList wrap(const QString& text, double room)
    {
        QStringList lines;
        const double space = bodyWidth(u" ");
        for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
            QString line;
            double lineWidth = 0;
            for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const double w = bodyWidth(word);
                if (!line.isEmpty() && lineWidth + space + w <= room) {
                    line += QLatin1Char(' ') + word;
                    lineWidth += space + w;
                    continue;
                }
                if (!line.isEmpty())
                    lines << line;
                line.clear();
                lineWidth = 0;
                if (w <= room) {
                    line = word;
                    lineWidth = w;
                    continue;
                }
                for (qsizetype i = 0; i < word.size();) {
                    const qsizetype n = word[i].isHighSurrogate() && i + 1 < word.size() ? 2 : 1;
                    const QString piece = word.mid(i, n);
                    const double cw = bodyWidth(piece);
                    if (!line.isEmpty() && lineWidth + cw > room) {
                        lines << line;
                        line.clear();
                        lineWidth = 0;
                    }
                    line += piece;
                    lineWidth += cw;
                    i += n;
                }
            }
            lines << line;
        }
        return lines;
    }

    // A cell of a column that does not wrap, cut with an ellipsis where it would run over.
    QString fitted(const QString& text, int column)
    {
        const double room = right_[column] - left_[column] - 2 * pad_;
        if (doc_.columns[column].wraps || bodyWidth(text) <= room)
            return text;
        return body_.metrics.elidedText(text, Qt::ElideRight, room);
    }

    void cellText(PageInk& ink, const Face& face, int column, double top, const QString& text) const
    {
        if (text.isEmpty())
            return;
        const Qt::Alignment alignment = doc_.columns[column].alignment;
        double x = left_[column] + pad_;
        if (alignment & (Qt::AlignRight | Qt::AlignHCenter)) {
            const double room = right_[column] - left_[column] - 2 * pad_;
            const double width = ink.width(face, text);
            x += (alignment & Qt::AlignRight) ? room - width : (room - width) / 2;
        }
        ink.text(face, x, top + face.ascent, text);
    }

    void paintHeader(PageInk& ink) const
    {
        ink.text(title_, 0, title_.ascent, doc_.title);
        double y = title_.lineSpacing;
        for (const QString& line : doc_.headings) {
            ink.text(heading_, 0, y + heading_.ascent, line);
            y += heading_.lineSpacing;
        }
        const double captionHeight = caption_.lineSpacing + 2 * vpad_;
        ink.fill(QRectF(0, captionTop_, tableRight_, captionHeight), QColor(225, 225, 225));
        for (int c = 0; c < doc_.columns.size(); ++c)
            cellText(ink, caption_, c, captionTop_ + vpad_, doc_.columns[c].caption);
        ink.fill(QRectF(0, captionTop_ + captionHeight, tableRight_, rule_), Qt::black);
    }

    void paintTotals(PageInk& ink, double y) const
    {
        ink.fill(QRectF(0, y + 0.5 * mm_, tableRight_, rule_), Qt::black);
        const double top = y + 1 * mm_ + vpad_;
        if (doc_.rowCount == 0) {
            ink.text(caption_, pad_, top + caption_.ascent,
                     QStringLiteral("Nessun movimento da stampare."));
            return;
        }
        if (doc_.totals.isEmpty())
            return;
        ink.text(caption_, pad_, top + caption_.ascent, doc_.totalsLabel);
        for (int c = 0; c < doc_.columns.size() && c < doc_.totals.size(); ++c)
            cellText(ink, caption_, c, top, doc_.totals[c]);
    }

    const ReportDocument& doc_;
    CellTexts texts_{doc_};
    Face title_;
    Face heading_;
    Face caption_;
    Face body_;
    Face footer_;
    GlyphCache glyphs_;
    double mm_ = 1;
    double width_ = 0;
    double height_ = 0;
    double pad_ = 0;
    double vpad_ = 0;
    double rule_ = 1;
    QVector<double> left_;
    QVector<double> right_;
    double tableRight_ = 0;
    double captionTop_ = 0;
    double bodyTop_ = 0;
    double bodyBottom_ = 0;
    std::vector<PageStart> pages_;
    Placing placing_;
    QVector<QString> cells_ = QVector<QString>(doc_.columns.size());
    QVector<QStringList> broken_ = QVector<QStringList>(doc_.columns.size());
};

ReportLayout::ReportLayout(const ReportDocument& document, QPaintDevice* device,
                           Pagination pagination)
    : layout_(std::make_unique<Layout>(document, device))
{
    if (pagination == Pagination::Whole) {
        layout_->paginate();
        return;
    }
    // At least one page whole, so there is one to show.
    do
        layout_->paginateFurther(kRowsAtOnce);
    while (layout_->pageCount() == 0);
}

ReportLayout::ReportLayout(const ReportLayout& pages, QPaintDevice* device)
    : layout_(std::make_unique<Layout>(pages.layout_->document(), device))
{
    layout_->takePagesOf(*pages.layout_);
}

ReportLayout::~ReportLayout() = default;

int ReportLayout::pageCount() const
{
    return layout_->pageCount();
}

bool ReportLayout::isComplete() const
{
    return layout_->isComplete();
}

void ReportLayout::paginateFurther(int rows)
{
    layout_->paginateFurther(rows);
}

void ReportLayout::paintPage(QPainter& painter, int page) const
{
    // A preview records or draws its pages as pictures, where a glyph run costs far more than
    // plain text; the batched rows are for PDF output only.
    const bool pdf = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf;
    layout_->paintPage(painter, std::clamp(page, 0, pageCount() - 1), pdf);
}

void ReportLayout::drawPage(PageInk& ink, int page) const
{
    layout_->drawPage(ink, std::clamp(page, 0, pageCount() - 1));
}

void setReportPage(QPagedPaintDevice* device)
{
    device->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
}

namespace
{

Error cancelled()
{
    return Error{QStringLiteral("Salvataggio annullato."),
                 QStringLiteral("the save was cancelled")};
}

Error unwritable(const QString& hostFile, const QString& detail)
{
    return Error{QStringLiteral("Il file PDF «%1» non si può scrivere.").arg(hostFile), detail};
}

// The document through the toolkit's PDF engine, into the temporary file.
Result<int> writeWithEngine(const ReportDocument& document, const NewFile& out,
                            PageProgress* progress)
{
    QFile file(out.temporaryPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return unwritable(
            out.target(),
            QStringLiteral("open %1: %2").arg(out.temporaryPath(), file.errorString()));
    QPdfWriter writer(&file);
    writer.setResolution(kPdfDpi);
    writer.setTitle(document.title);
    writer.setCreator(QStringLiteral("Gestione Conto Corrente"));
    setReportPage(&writer);
    auto painted = paintReport(document, &writer, 1, 0, progress);
    if (painted.ok() && (!file.flush() || file.error() != QFileDevice::NoError))
        return unwritable(
            out.target(),
            QStringLiteral("write %1: %2").arg(out.temporaryPath(), file.errorString()));
    return painted;
}

} // namespace

Result<int> paintReport(const ReportDocument& document, QPagedPaintDevice* device, int firstPage,
                        int lastPage, PageProgress* progress)
{
    QPainter painter;
    if (!painter.begin(device))
        return Error{QStringLiteral("La stampa non si può avviare."),
                     QStringLiteral("QPainter::begin failed on the report device")};
    ReportLayout layout(document, device);
    const int first = std::clamp(firstPage, 1, layout.pageCount()) - 1;
    const int last = lastPage < 1 ? layout.pageCount() - 1
                                  : std::clamp(lastPage, first + 1, layout.pageCount()) - 1;
    if (progress)
        progress->setPages(last - first + 1);
    for (int page = first; page <= last; ++page) {
        if (progress && progress->cancelled()) {
            // A printer's job is dropped, not sent with the pages so far.
            if (auto* printer = dynamic_cast<QPrinter*>(device))
                printer->abort();
            painter.end();
            return cancelled();
        }
        if (page > first && !device->newPage()) {
            painter.end();
            return Error{QStringLiteral("La stampa si è interrotta alla pagina %1.").arg(page + 1),
                         QStringLiteral("newPage failed before page %1").arg(page + 1)};
        }
        layout.paintPage(painter, page);
        if (progress)
            progress->setDone(page - first + 1);
    }
    if (!painter.end())
        return Error{QStringLiteral("La stampa non si è potuta completare."),
                     QStringLiteral("QPainter::end failed on the report device")};
    return layout.pageCount();
}

Result<int> printReport(const ReportDocument& document, QPrinter& printer, int firstPage,
                        int lastPage, PageProgress* progress)
{
    const QString target = printer.outputFileName();
    if (target.isEmpty())
        return paintReport(document, &printer, firstPage, lastPage, progress);
    auto created = NewFile::create(target);
    if (!created.ok())
        return unwritable(target, created.error().detail);
    const std::unique_ptr<NewFile> out = std::move(created).value();
    printer.setOutputFileName(out->temporaryPath());
    auto printed = paintReport(document, &printer, firstPage, lastPage, progress);
    printer.setOutputFileName(target);
    if (!printed.ok())
        return printed;
    if (const Status placed = out->placeReplacing(); !placed.ok())
        return unwritable(target, placed.error().detail);
    return printed;
}

Result<int> writeReportPdf(const ReportDocument& document, const QString& hostFile,
                           PageProgress* progress)
{
    auto created = NewFile::create(hostFile);
    if (!created.ok())
        return unwritable(hostFile, created.error().detail);
    std::unique_ptr<NewFile> out = std::move(created).value();
    std::optional<Result<int>> written;
    {
        // The page and its resolution as the toolkit's PDF engine has them; nothing is painted
        // on it.
        QBuffer unused;
        QPdfWriter page(&unused);
        page.setResolution(kPdfDpi);
        setReportPage(&page);
        const ReportLayout layout(document, &page);
        if (progress)
            progress->setPages(layout.pageCount());
        written =
            writeDirectPdf(document, layout, &page, page.pageLayout(), kPdfDpi, *out, progress);
    }
    if (!written) {
        // A text the report's own writer cannot encode: the whole file again through the
        // toolkit's engine, which draws any character from a font that has it.
        out.reset();
        created = NewFile::create(hostFile);
        if (!created.ok())
            return unwritable(hostFile, created.error().detail);
        out = std::move(created).value();
        if (progress)
            progress->setDone(0);
        written = writeWithEngine(document, *out, progress);
    }
    if (!written->ok())
        return written->error();
    if (progress && progress->cancelled())
        return cancelled();
    if (const Status placed = out->placeReplacing(); !placed.ok())
        return unwritable(hostFile, placed.error().detail);
    return written->value();
}

} // namespace platform
