#pragma once

#include "platform/core/result.h"
#include "platform/report/reportdocument.h"

#include <QString>
#include <memory>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QPrinter;

namespace platform
{

class PageInk;
class PageProgress;

// The page every report is laid out on: A4 portrait with 15 mm margins.
void setReportPage(QPagedPaintDevice* device);

// A document laid out on a device's page: where each page starts, found once, row by row, and
// each page painted when asked, its rows formatted then. It keeps no text of the rows, so it costs
// a few bytes per page whatever the number of rows. The device gives the page's size and
// resolution; a page may be painted with any painter whose device has that resolution (a printer,
// a PDF writer, an image of the page's size at that resolution, scaled). The document must outlive
// the layout.
//
// A layout may find its pages a part at a time (Pagination::FirstPages): the first rows' pages at
// once, the rest as paginateFurther is called, so a preview shows its first page of a million
// rows without waiting for the last. The pages come out the same either way.
class ReportLayout
{
public:
    enum class Pagination { Whole, FirstPages };
    // The rows FirstPages places at once (and at least one page's worth): a report of up to that
    // many rows is whole at once.
    static constexpr int kRowsAtOnce = 20000;

    ReportLayout(const ReportDocument& document, QPaintDevice* device,
                 Pagination pagination = Pagination::Whole);
    // The pages of another layout of the same document, on a device of the same page and
    // resolution: to draw them on another thread, a layout drawing on one thread at a time.
    ReportLayout(const ReportLayout& pages, QPaintDevice* device);
    ~ReportLayout();
    ReportLayout(const ReportLayout&) = delete;
    ReportLayout& operator=(const ReportLayout&) = delete;

    // The pages found so far; the whole report's once complete.
    int pageCount() const;
    // Whether every page has been found.
    bool isComplete() const;
    // Finds the pages of up to rows more rows; the report is complete once the last is placed.
    void paginateFurther(int rows);
    // Paints the page at index page (0-based, one of those found) in the device's coordinates: on
    // each the title, the headings and the column captions, its rows, "Pagina N di M" at the foot
    // ("Pagina N di …" while the count is not known yet), and on the last the totals line.
    void paintPage(QPainter& painter, int page) const;
    // The same page drawn with another ink (reportink_p.h): the report's own PDF writer.
    void drawPage(PageInk& ink, int page) const;

private:
    class Layout;
    std::unique_ptr<Layout> layout_;
};

// Lays the document out on the device's page and paints every page: on each the title, the
// headings and the column captions, the rows that fit, and "Pagina N di M" at the foot; after
// the last row the totals line. Text columns wrap long text (at blanks, or anywhere in a word
// longer than the column); a row taller than a page continues on the next. Only the pages from
// firstPage to lastPage (1-based; 0 for lastPage: to the end) are painted, as a print dialog's page
// range asks; each keeps its number in the whole report. Returns the number of pages of the whole
// report, or an error when the device cannot be painted on.
//
// With progress, the pages to paint and those painted are counted there, and an ask to stop is
// heeded before each page: the print is then aborted (a printer's job is not sent) and the
// result is an error. Another thread may read and ask while this one paints.
Result<int> paintReport(const ReportDocument& document, QPagedPaintDevice* device,
                        int firstPage = 1, int lastPage = 0, PageProgress* progress = nullptr);

// The document printed on a printer as the print dialog left it (paintReport): a printer whose
// output is a file writes it aside and puts it in place only once complete, so a print stopped
// or failed leaves at that path what was there.
Result<int> printReport(const ReportDocument& document, QPrinter& printer, int firstPage,
                        int lastPage, PageProgress* progress = nullptr);

// Writes the document as a PDF file (A4 portrait) at a host path. The file is built aside and
// put in place whole (NewFile): an existing file is replaced only once the new one is complete,
// and a failed or stopped save leaves nothing new at the path. progress as for paintReport; the
// document may be written on any thread while nothing changes it.
Result<int> writeReportPdf(const ReportDocument& document, const QString& hostFile,
                           PageProgress* progress = nullptr);

} // namespace platform
