#pragma once

// A report's PDF written straight from its layout (reportpdf.cpp), without the toolkit's PDF
// engine, which writes every glyph with a position of its own and compresses three times the
// bytes.

#include "platform/core/result.h"

#include <optional>

class QPageLayout;
class QPaintDevice;

namespace platform
{

class NewFile;
class PageProgress;
class ReportLayout;
struct ReportDocument;

// Writes every page of layout, laid out on page at dpi dots an inch (setReportPage), into
// out: the text in the two faces of the report's font (regular and bold) embedded whole, each
// text a string of one byte a character in the Windows Latin encoding, one compressed stream a
// page. Nothing when the report cannot be written so: its font has no TrueType outlines, or a
// text holds a character the encoding or the font lacks (then the toolkit's engine writes it);
// what was written to out is then to be thrown away. An error when out cannot be written or
// progress asks to stop. Pages are drawn and compressed on a few threads of its own, each
// drawer with a layout of its own over layout's pages on device.
std::optional<Result<int>> writeDirectPdf(const ReportDocument& document,
                                          const ReportLayout& layout, QPaintDevice* device,
                                          const QPageLayout& page, int dpi, NewFile& out,
                                          PageProgress* progress);

} // namespace platform
