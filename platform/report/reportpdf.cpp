// The report's own PDF writer. The toolkit's engine writes each glyph with a move of its own
// ("dx dy Td <gid> Tj", some 25 bytes a glyph) and compresses that: at a million rows half its
// time went into compressing three times the text. Here each cell is one string of one byte a
// character, placed once, and each page one compressed stream; the report's two faces are
// embedded whole, once.

#include "platform/core/newfile.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportlayout.h"
#include "platform/report/reportprogress.h"
#include "reportink_p.h"
#include "reportpagepacker_p.h"
#include "reportpdf_p.h"
#include "reportpdfink_p.h"

#include <QPageLayout>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace platform
{

namespace
{

using namespace pdf;

// Text in a PDF string of UTF-16 with its byte order mark, as the document's information wants.
QByteArray textString(const QString& text)
{
    QByteArray hex = "<FEFF";
    for (QChar c : text) {
        char buffer[5];
        std::snprintf(buffer, sizeof buffer, "%04X", unsigned(c.unicode()));
        hex += buffer;
    }
    return hex + '>';
}

// Object id, a stream of data compressed, its dictionary holding extra beside its length.
void appendStream(QByteArray& chunk, int id, const QByteArray& data, const QByteArray& extra)
{
    const QByteArray packed = qCompress(data).mid(4); // qCompress puts the length first
    appendInteger(chunk, id);
    chunk += " 0 obj\n<< /Length ";
    appendInteger(chunk, packed.size());
    chunk += " /Filter /FlateDecode" + extra + " >>\nstream\n";
    chunk += packed;
    chunk += "\nendstream\nendobj\n";
}

// The threads that draw pages and those that compress them: drawing costs twice what compressing
// does, and this thread writes them; on a machine of one processor one thread does all.
struct Threads {
    int drawers = 1;
    int packers = 0;
};

Threads threadsToUse()
{
    const int processors = int(std::thread::hardware_concurrency());
    if (processors >= 5)
        return Threads{2, 2};
    if (processors >= 2)
        return Threads{1, 1};
    return Threads{};
}

// The file's objects as they are written: their places for the cross-reference table.
class PdfObjects
{
public:
    explicit PdfObjects(NewFile& out) : out_(out) {}

    int reserve()
    {
        offsets_.push_back(-1);
        return int(offsets_.size());
    }
    // Marks where object id starts in chunk, which is written next.
    void startObject(QByteArray& chunk, int id)
    {
        place(id, chunk.size());
        appendInteger(chunk, id);
        chunk += " 0 obj\n";
    }
    // Object id starts at at in what is written next.
    void place(int id, qint64 at) { offsets_[std::size_t(id - 1)] = written_ + at; }
    void appendStream(QByteArray& chunk, int id, const QByteArray& data, const QByteArray& extra)
    {
        place(id, chunk.size());
        platform::appendStream(chunk, id, data, extra);
    }
    Status write(const QByteArray& chunk)
    {
        written_ += chunk.size();
        return out_.write(chunk);
    }
    QByteArray crossReference(int root, int info) const
    {
        QByteArray table = "xref\n0 ";
        appendInteger(table, qint64(offsets_.size()) + 1);
        table += "\n0000000000 65535 f \n";
        for (const qint64 offset : offsets_) {
            // An object reserved and not written (a face no text used) is a free entry.
            char entry[24];
            std::snprintf(entry, sizeof entry,
                          offset < 0 ? "%010lld 00000 f \n" : "%010lld 00000 n \n",
                          static_cast<long long>(std::max<qint64>(offset, 0)));
            table += entry;
        }
        table += "trailer\n<< /Size ";
        appendInteger(table, qint64(offsets_.size()) + 1);
        table += " /Root ";
        appendInteger(table, root);
        table += " 0 R /Info ";
        appendInteger(table, info);
        table += " 0 R >>\nstartxref\n";
        appendInteger(table, written_);
        table += "\n%%EOF\n";
        return table;
    }

private:
    NewFile& out_;
    qint64 written_ = 0;
    std::vector<qint64> offsets_;
};

void appendFont(PdfObjects& objects, QByteArray& chunk, const EmbeddedFont& font)
{
    const int file = objects.reserve();
    const int descriptor = objects.reserve();
    QByteArray extra = " /Length1 ";
    appendInteger(extra, font.file.size());
    objects.appendStream(chunk, file, font.file, extra);
    objects.startObject(chunk, descriptor);
    chunk += "<< /Type /FontDescriptor /FontName /" + font.name + " /Flags 32 /FontBBox [";
    for (int i = 0; i < 4; ++i) {
        appendInteger(chunk, font.box[std::size_t(i)]);
        chunk += i < 3 ? " " : "";
    }
    chunk += "] /ItalicAngle 0 /Ascent ";
    appendInteger(chunk, font.ascent);
    chunk += " /Descent ";
    appendInteger(chunk, -font.descent);
    chunk += " /CapHeight ";
    appendInteger(chunk, font.capHeight);
    chunk += " /StemV 80 /FontFile2 ";
    appendInteger(chunk, file);
    chunk += " 0 R >>\nendobj\n";
    objects.startObject(chunk, font.id);
    chunk += "<< /Type /Font /Subtype /TrueType /BaseFont /" + font.name +
             " /FirstChar 32 /LastChar 255 /Encoding /WinAnsiEncoding /FontDescriptor ";
    appendInteger(chunk, descriptor);
    chunk += " 0 R /Widths [";
    for (int code = 32; code <= 255; ++code) {
        appendInteger(chunk, font.widths[std::size_t(code)]);
        chunk += code % 16 == 15 ? '\n' : ' ';
    }
    chunk += "] >>\nendobj\n";
}

// One file being written: its objects' numbers, then the pages, then what refers to them.
class DirectPdf
{
public:
    DirectPdf(NewFile& out, const QPageLayout& page, int dpi, int pages)
        : out_(out), objects_(out), dpi_(dpi), pages_(pages)
    {
        const QRectF paper = page.fullRect(QPageLayout::Point);
        const QRectF paint = page.paintRect(QPageLayout::Point);
        origin_ = QPointF(paint.left() - paper.left(), paper.bottom() - paint.top());
        catalog_ = objects_.reserve();
        tree_ = objects_.reserve();
        resources_ = objects_.reserve();
        info_ = objects_.reserve();
        fonts_ = {objects_.reserve(), objects_.reserve()};
        firstPage_ = objects_.reserve();
        for (int i = 1; i < 2 * pages; ++i)
            objects_.reserve();
        pageTail_ = " 0 R /MediaBox [0 0 ";
        appendNumber(pageTail_, paper.width(), 2);
        pageTail_ += ' ';
        appendNumber(pageTail_, paper.height(), 2);
        pageTail_ += "] /Resources ";
        appendInteger(pageTail_, resources_);
        pageTail_ += " 0 R /Contents ";
    }

    Status begin() { return objects_.write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"); }

    // Draws, packs and writes every page: the pages are drawn on a few threads, each with a
    // layout of its own over layout's pages made on that thread (a layout keeps the fonts it
    // draws with, whose engines belong to the thread that made them; the inks keep only plain
    // data past their drawer), packed on a few more and written here in order. Nothing when a
    // text cannot be written so.
    std::optional<Status> writePages(const ReportLayout& layout, QPaintDevice* device,
                                     PageProgress* progress)
    {
        const Threads threads = threadsToUse();
        for (int d = 0; d < threads.drawers; ++d)
            inks_.push_back(std::make_unique<PdfInk>(dpi_, origin_));
        std::atomic<bool> unwritable{false};
        Status written;
        PagePacker packer(pages_, threads.packers, [this](int index, const QByteArray& content) {
            return pack(index, content);
        });
        std::vector<std::thread> drawers;
        for (int d = 0; d < threads.drawers; ++d) {
            drawers.emplace_back([&, d] {
                PdfInk& ink = *inks_[std::size_t(d)];
                const ReportLayout drawn(layout, device);
                for (int index = d; index < pages_; index += threads.drawers) {
                    ink.beginPage();
                    drawn.drawPage(ink, index);
                    if (ink.failed()) {
                        unwritable = true;
                        packer.stop();
                    }
                    if (!packer.put(index, ink.takePage()))
                        return;
                }
            });
        }
        for (int index = 0; index < pages_ && written.ok(); ++index) {
            const std::optional<PackedPage> packed = packer.next();
            if (!packed || (progress && progress->cancelled()))
                break;
            objects_.place(contentOf(index), 0);
            objects_.place(contentOf(index) + 1, packed->pageAt);
            written = objects_.write(packed->bytes);
            if (progress)
                progress->setDone(index + 1);
        }
        packer.stop();
        for (std::thread& drawer : drawers)
            drawer.join();
        if (unwritable)
            return std::nullopt;
        return written;
    }

    // The faces, the resources, the information, the page tree, the catalog and the
    // cross-reference table.
    Status end(const ReportDocument& document)
    {
        QByteArray chunk;
        QByteArray fontRefs;
        for (int bold = 0; bold < 2; ++bold) {
            // Every drawer embedded the same face; the first that used it gives it.
            EmbeddedFont* font = nullptr;
            for (const auto& ink : inks_)
                font = font ? font : const_cast<EmbeddedFont*>(ink->font(bold != 0));
            if (!font)
                continue;
            font->id = fonts_[std::size_t(bold)];
            appendFont(objects_, chunk, *font);
            fontRefs += bold ? " /F2 " : " /F1 ";
            appendInteger(fontRefs, font->id);
            fontRefs += " 0 R";
        }
        objects_.startObject(chunk, resources_);
        chunk += "<< /ProcSet [/PDF /Text] /Font <<" + fontRefs + " >> >>\nendobj\n";
        objects_.startObject(chunk, info_);
        chunk += "<< /Title " + textString(document.title) + " /Creator " +
                 textString(QStringLiteral("Gestione Conto Corrente")) + " >>\nendobj\n";
        objects_.startObject(chunk, tree_);
        chunk += "<< /Type /Pages /Count ";
        appendInteger(chunk, pages_);
        chunk += " /Kids [";
        for (int index = 0; index < pages_; ++index) {
            appendInteger(chunk, contentOf(index) + 1);
            chunk += index % 10 == 9 ? " 0 R\n" : " 0 R ";
        }
        chunk += "] >>\nendobj\n";
        objects_.startObject(chunk, catalog_);
        chunk += "<< /Type /Catalog /Pages ";
        appendInteger(chunk, tree_);
        chunk += " 0 R >>\nendobj\n";
        if (const Status written = objects_.write(chunk); !written.ok())
            return written;
        return out_.write(objects_.crossReference(catalog_, info_));
    }

private:
    // Page index's content object; its page object is the next.
    int contentOf(int index) const { return firstPage_ + 2 * index; }

    // The page's content compressed and its page object: on any thread.
    PackedPage pack(int index, const QByteArray& content) const
    {
        PackedPage packed;
        appendStream(packed.bytes, contentOf(index), content, {});
        packed.pageAt = packed.bytes.size();
        appendInteger(packed.bytes, contentOf(index) + 1);
        packed.bytes += " 0 obj\n<< /Type /Page /Parent ";
        appendInteger(packed.bytes, tree_);
        packed.bytes += pageTail_;
        appendInteger(packed.bytes, contentOf(index));
        packed.bytes += " 0 R >>\nendobj\n";
        return packed;
    }

    NewFile& out_;
    PdfObjects objects_;
    int dpi_;
    int pages_;
    QPointF origin_;
    int catalog_ = 0;
    int tree_ = 0;
    int resources_ = 0;
    int info_ = 0;
    std::array<int, 2> fonts_{};
    int firstPage_ = 0;
    QByteArray pageTail_;
    std::vector<std::unique_ptr<PdfInk>> inks_;
};

} // namespace

std::optional<Result<int>> writeDirectPdf(const ReportDocument& document,
                                          const ReportLayout& layout, QPaintDevice* device,
                                          const QPageLayout& page, int dpi, NewFile& out,
                                          PageProgress* progress)
{
    DirectPdf pdf(out, page, dpi, layout.pageCount());
    if (const Status begun = pdf.begin(); !begun.ok())
        return Result<int>(begun.error());
    const std::optional<Status> pages = pdf.writePages(layout, device, progress);
    if (!pages)
        return std::nullopt;
    if (progress && progress->cancelled())
        return Result<int>(Error{QStringLiteral("Salvataggio annullato."),
                                 QStringLiteral("the save was cancelled")});
    if (!pages->ok())
        return Result<int>(pages->error());
    if (const Status ended = pdf.end(document); !ended.ok())
        return Result<int>(ended.error());
    return Result<int>(layout.pageCount());
}

} // namespace platform
