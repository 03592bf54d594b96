#pragma once

#include "platform/core/result.h"
#include "platform/report/reportdocument.h"

#include <QString>

class QPagedPaintDevice;

namespace platform
{

// The page every report is laid out on: A4 portrait with 15 mm margins.
void setReportPage(QPagedPaintDevice* device);

// Lays the document out on the device's page and paints every page: on each the title, the
// headings and the column captions, the rows that fit, and "Pagina N di M" at the foot; after
// the last row the totals line. Text columns wrap long text (at blanks, or anywhere in a word
// longer than the column); a row taller than a page continues on the next. Only the pages from
// firstPage to lastPage (1-based; 0 for lastPage: to the end) are painted, as a print dialog's page
// range asks; each keeps its number in the whole report. Returns the number of pages of the whole
// report, or an error when the device cannot be painted on.
Result<int> paintReport(const ReportDocument& document, QPagedPaintDevice* device,
                        int firstPage = 1, int lastPage = 0);

// Writes the document as a PDF file (A4 portrait) at a host path. The file is written whole or
// not at all: an existing file is replaced only once the new one is complete.
Result<int> writeReportPdf(const ReportDocument& document, const QString& hostFile);

} // namespace platform
