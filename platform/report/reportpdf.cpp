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

// The characters of the Windows Latin encoding (the PDF's WinAnsiEncoding) outside Latin-1's
// printable ranges, with their codes.
constexpr std::pair<char16_t, unsigned char> kWinAnsiExtra[] = {
    {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
    {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
    {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
    {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
    {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F}};

// The code of a character in the encoding; 0 where it has none.
unsigned char winAnsiCode(char16_t c)
{
    if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    for (const auto& [unicode, code] : kWinAnsiExtra) {
        if (unicode == c)
            return code;
    }
    return 0;
}

char16_t unicodeOf(int code)
{
    if ((code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF))
        return char16_t(code);
    for (const auto& [unicode, c] : kWinAnsiExtra) {
        if (c == code)
            return unicode;
    }
    return 0;
}

void appendNumber(QByteArray& out, double value, int decimals)
{
    char buffer[48];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.append(buffer, written.ptr - buffer);
}

void appendInteger(QByteArray& out, qint64 value)
{
    char buffer[24];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, written.ptr - buffer);
}

quint32 bigEndian32(const char* p)
{
    return (quint32(quint8(p[0])) << 24) | (quint32(quint8(p[1])) << 16) |
           (quint32(quint8(p[2])) << 8) | quint32(quint8(p[3]));
}

void putBigEndian(QByteArray& out, quint32 value, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

// A TrueType font file made again from the tables the font engine gives: the whole font, so no
// glyph a viewer asks for is missing. Empty when the font has no TrueType outlines.
QByteArray trueTypeFile(const QRawFont& raw)
{
    // In the order of their tags' bytes, as the table directory wants them.
    static const char* const kTags[] = {"OS/2", "cmap", "cvt ", "fpgm", "gasp", "glyf", "head",
                                        "hhea", "hmtx", "loca", "maxp", "name", "post", "prep"};
    std::vector<std::pair<const char*, QByteArray>> tables;
    for (const char* tag : kTags) {
        QByteArray table = raw.fontTable(tag);
        if (!table.isEmpty())
            tables.emplace_back(tag, std::move(table));
    }
    for (const char* needed : {"glyf", "head", "hhea", "hmtx", "loca", "maxp"}) {
        if (std::none_of(tables.begin(), tables.end(),
                         [&](const auto& t) { return qstrcmp(t.first, needed) == 0; }))
            return {};
    }
    const quint32 count = quint32(tables.size());
    quint32 power = 1;
    quint32 log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    QByteArray file;
    putBigEndian(file, 0x00010000, 4);
    putBigEndian(file, count, 2);
    putBigEndian(file, power * 16, 2);
    putBigEndian(file, log, 2);
    putBigEndian(file, count * 16 - power * 16, 2);
    quint32 offset = 12 + 16 * count;
    for (auto& [tag, table] : tables) {
        const qsizetype length = table.size();
        table.append(QByteArray((4 - length % 4) % 4, '\0'));
        quint32 sum = 0;
        for (qsizetype i = 0; i < table.size(); i += 4)
            sum += bigEndian32(table.constData() + i);
        file.append(tag, 4);
        putBigEndian(file, sum, 4);
        putBigEndian(file, offset, 4);
        putBigEndian(file, quint32(length), 4);
        offset += quint32(table.size());
    }
    for (const auto& entry : tables)
        file.append(entry.second);
    return file;
}

// One face embedded in the file: its widths by code, in thousandths of the font size.
// Plain data only: the font engine a face was read with belongs to the thread that read it, and
// goes with that thread.
struct EmbeddedFont {
    QByteArray file;
    QByteArray name;
    std::array<int, 256> widths{};
    std::array<bool, 256> has{};
    std::array<int, 4> box{}; // the glyphs' bounds, in thousandths
    int ascent = 0;
    int descent = 0;
    int capHeight = 0;
    int id = 0; // the font's object
};

std::unique_ptr<EmbeddedFont> embed(const QFont& font)
{
    QFont sized(font);
    sized.setPixelSize(1000);
    auto embedded = std::make_unique<EmbeddedFont>();
    const QRawFont raw = QRawFont::fromFont(sized);
    if (!raw.isValid())
        return nullptr;
    embedded->file = trueTypeFile(raw);
    embedded->ascent = int(std::lround(raw.ascent()));
    embedded->descent = int(std::lround(raw.descent()));
    embedded->capHeight = int(std::lround(raw.capHeight()));
    const QByteArray head = raw.fontTable("head");
    if (embedded->file.isEmpty() || head.size() < 54)
        return nullptr;
    const auto headWord = [&](int at) {
        return int(qint16((quint8(head[at]) << 8) | quint8(head[at + 1])));
    };
    const int unitsPerEm = std::max(1, headWord(18) & 0xFFFF);
    for (int i = 0; i < 4; ++i)
        embedded->box[std::size_t(i)] = headWord(36 + 2 * i) * 1000 / unitsPerEm;
    for (int code = 0x20; code <= 0xFF; ++code) {
        const char16_t unicode = unicodeOf(code);
        if (unicode == 0)
            continue;
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(unicode)));
        if (glyphs.size() != 1 || glyphs[0] == 0)
            continue;
        const QList<QPointF> advances =
            raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
        embedded->widths[std::size_t(code)] = int(std::lround(advances.value(0).x()));
        embedded->has[std::size_t(code)] = true;
    }
    // A blank cell between words needs its space.
    if (!embedded->has[0x20])
        return nullptr;
    QByteArray name = raw.familyName().toLatin1();
    name.replace(' ', QByteArray());
    name.replace('/', QByteArray());
    if (font.bold())
        name += "-Bold";
    embedded->name = name;
    return embedded;
}

// A page's text and rectangles as the content of a PDF page, in the layout's pixels: the page
// starts by mapping them (y downwards) onto points (y upwards) at the paint area's corner, and
// each text flips its own matrix back upright.
class PdfInk : public PageInk
{
public:
    PdfInk(int dpi, QPointF origin) : dpi_(dpi), origin_(origin) {}

    bool failed() const { return failed_; }
    const EmbeddedFont* font(bool bold) const { return fonts_[bold ? 1 : 0].get(); }

    void beginPage()
    {
        content_.resize(0);
        content_ += "q ";
        appendNumber(content_, 72.0 / dpi_, 6);
        content_ += " 0 0 ";
        appendNumber(content_, -72.0 / dpi_, 6);
        content_ += ' ';
        appendNumber(content_, origin_.x(), 3);
        content_ += ' ';
        appendNumber(content_, origin_.y(), 3);
        content_ += " cm\n";
        inText_ = false;
        inRun_ = false;
        black_ = true;
        current_ = nullptr;
        currentSize_ = -1;
    }

    // The page's content, handed over.
    QByteArray takePage()
    {
        endText();
        content_ += "Q\n";
        QByteArray page = std::move(content_);
        content_ = QByteArray();
        content_.reserve(page.size() + 256);
        return page;
    }

    double width(const Face& face, QStringView text) override
    {
        const EmbeddedFont* font = fontFor(face);
        if (!font)
            return 0;
        int units = 0;
        for (QChar c : text) {
            const unsigned char code = winAnsiCode(c.unicode());
            if (code == 0 || !font->has[code])
                failed_ = true;
            units += font->widths[code];
        }
        return units * sizeOf(face) / 1000.0;
    }

    // Texts on one baseline in one face, left to right (a row's cells), go into one string
    // array, the room between them as its moves; any other text starts a line of its own, moved
    // to from the last one's start.
    void text(const Face& face, double x, double baseline, QStringView text) override
    {
        const EmbeddedFont* font = fontFor(face);
        if (text.isEmpty() || !font)
            return;
        const double size = sizeOf(face);
        const bool sameRun = inRun_ && font == current_ && size == currentSize_ &&
                             baseline == runBaseline_ && x >= runEnd_ - 0.05;
        if (sameRun) {
            const long adjustment = std::lround(-(x - runEnd_) * 1000 / size);
            if (adjustment != 0)
                appendInteger(content_, adjustment);
            runEnd_ -= adjustment * size / 1000;
        } else {
            startRun(font, size, x, baseline);
        }
        // Written in place: at most two bytes a character (an escaped parenthesis) and the two
        // parentheses.
        const qsizetype start = content_.size();
        content_.resize(start + 2 * text.size() + 2);
        char* out = content_.data() + start;
        *out++ = '(';
        int units = 0;
        for (QChar c : text) {
            const unsigned char code = winAnsiCode(c.unicode());
            if (code == 0 || !font->has[code]) {
                failed_ = true;
                continue;
            }
            units += font->widths[code];
            if (code == '(' || code == ')' || code == '\\')
                *out++ = '\\';
            *out++ = char(code);
        }
        *out++ = ')';
        content_.resize(out - content_.constData());
        runEnd_ += units * size / 1000;
    }

    void fill(const QRectF& rect, const QColor& colour) override
    {
        endText();
        if (colour != Qt::black) {
            appendNumber(content_, colour.redF(), 3);
            content_ += ' ';
            appendNumber(content_, colour.greenF(), 3);
            content_ += ' ';
            appendNumber(content_, colour.blueF(), 3);
            content_ += " rg\n";
            black_ = false;
        } else if (!black_) {
            content_ += "0 g\n";
            black_ = true;
        }
        appendNumber(content_, rect.x(), 1);
        content_ += ' ';
        appendNumber(content_, rect.y(), 1);
        content_ += ' ';
        appendNumber(content_, rect.width(), 1);
        content_ += ' ';
        appendNumber(content_, rect.height(), 1);
        content_ += " re f\n";
    }

private:
    double sizeOf(const Face& face) const { return face.font.pointSizeF() * dpi_ / 72.0; }

    void endRun()
    {
        if (inRun_)
            content_ += "]TJ\n";
        inRun_ = false;
    }

    void endText()
    {
        endRun();
        if (inText_)
            content_ += "ET\n";
        inText_ = false;
    }

    // A string array starting at (x, baseline): placed whole at the first since the text began,
    // moved to from the start of the line before otherwise (in whole tenths, so the moves add
    // up to where they are meant to).
    void startRun(const EmbeddedFont* font, double size, double x, double baseline)
    {
        endRun();
        if (!inText_) {
            content_ += "BT\n";
            inText_ = true;
            placed_ = false;
        }
        if (!black_) {
            content_ += "0 g\n";
            black_ = true;
        }
        if (font != current_ || size != currentSize_) {
            content_ += font == fonts_[1].get() ? "/F2 " : "/F1 ";
            appendNumber(content_, size, 2);
            content_ += " Tf\n";
            current_ = font;
            currentSize_ = size;
        }
        const double tenthX = std::round(x * 10) / 10;
        const double tenthY = std::round(baseline * 10) / 10;
        if (!placed_) {
            content_ += "1 0 0 -1 ";
            appendShort(content_, tenthX);
            content_ += ' ';
            appendShort(content_, tenthY);
            content_ += " Tm";
            placed_ = true;
        } else {
            // The text matrix turns y over: a move down the page is a negative one.
            appendShort(content_, std::round((tenthX - lineX_) * 10) / 10);
            content_ += ' ';
            appendShort(content_, std::round((lineY_ - tenthY) * 10) / 10);
            content_ += " Td";
        }
        lineX_ = tenthX;
        lineY_ = tenthY;
        content_ += '[';
        inRun_ = true;
        runBaseline_ = baseline;
        runEnd_ = x;
    }

    // A number already rounded to tenths, in its shortest form ("12", "-3.5").
    static void appendShort(QByteArray& out, double value)
    {
        char buffer[32];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
        out.append(buffer, written.ptr - buffer);
    }

    const EmbeddedFont* fontFor(const Face& face)
    {
        std::unique_ptr<EmbeddedFont>& font = fonts_[face.font.bold() ? 1 : 0];
        if (!font && !tried_[face.font.bold() ? 1 : 0]) {
            tried_[face.font.bold() ? 1 : 0] = true;
            font = embed(face.font);
        }
        if (!font)
            failed_ = true;
        return font.get();
    }

    int dpi_;
    QPointF origin_;
    QByteArray content_;
    bool inText_ = false;
    bool inRun_ = false;
    bool placed_ = false; // a text matrix set since the text began
    double lineX_ = 0;
    double lineY_ = 0;
    double runBaseline_ = 0;
    double runEnd_ = 0; // where the string array's last text ends
    bool black_ = true;
    bool failed_ = false;
    const EmbeddedFont* current_ = nullptr;
    double currentSize_ = -1;
    std::array<std::unique_ptr<EmbeddedFont>, 2> fonts_;
    std::array<bool, 2> tried_{};
};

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

} // namespace

std::optional<Result<int>> writeDirectPdf(const ReportDocument& document,
                                          const ReportLayout& layout, QPaintDevice* device,
                                          const QPageLayout& page, int dpi, NewFile& out,
                                          PageProgress* progress)
{
    const QRectF paper = page.fullRect(QPageLayout::Point);
    const QRectF paint = page.paintRect(QPageLayout::Point);
    PdfObjects objects(out);
    const int catalog = objects.reserve();
    const int pagesId = objects.reserve();
    const int resources = objects.reserve();
    const int info = objects.reserve();
    const int fontIds[2] = {objects.reserve(), objects.reserve()};

    QByteArray mediaBox = " /MediaBox [0 0 ";
    appendNumber(mediaBox, paper.width(), 2);
    mediaBox += ' ';
    appendNumber(mediaBox, paper.height(), 2);
    mediaBox += "]";

    const int pages = layout.pageCount();
    const int firstPageObject = objects.reserve();
    for (int i = 1; i < 2 * pages; ++i)
        objects.reserve();
    // Page index's content and page objects.
    const auto contentOf = [&](int index) { return firstPageObject + 2 * index; };
    QByteArray pageTail = " 0 R" + mediaBox + " /Resources ";
    appendInteger(pageTail, resources);
    pageTail += " 0 R /Contents ";
    const PagePacker::Pack pack = [&](int index, const QByteArray& content) {
        PackedPage packed;
        appendStream(packed.bytes, contentOf(index), content, {});
        packed.pageAt = packed.bytes.size();
        appendInteger(packed.bytes, contentOf(index) + 1);
        packed.bytes += " 0 obj\n<< /Type /Page /Parent ";
        appendInteger(packed.bytes, pagesId);
        packed.bytes += pageTail;
        appendInteger(packed.bytes, contentOf(index));
        packed.bytes += " 0 R >>\nendobj\n";
        return packed;
    };
    QByteArray chunk = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    if (const Status started = objects.write(chunk); !started.ok())
        return Result<int>(started.error());
    chunk.resize(0);

    // Each drawer draws with a layout of its own over the same pages, made on its thread: a
    // layout keeps the fonts it draws with, whose engines belong to the thread that made them.
    // The inks keep only plain data past their drawer.
    const Threads threads = threadsToUse();
    const QPointF origin(paint.left() - paper.left(), paper.bottom() - paint.top());
    std::vector<std::unique_ptr<PdfInk>> inks;
    for (int d = 0; d < threads.drawers; ++d)
        inks.push_back(std::make_unique<PdfInk>(dpi, origin));
    std::atomic<bool> unwritable{false};
    Status written;
    {
        PagePacker packer(pages, threads.packers, pack);
        std::vector<std::thread> drawers;
        for (int d = 0; d < threads.drawers; ++d) {
            drawers.emplace_back([&, d] {
                PdfInk& ink = *inks[std::size_t(d)];
                const ReportLayout drawn(layout, device);
                for (int index = d; index < pages; index += threads.drawers) {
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
        for (int index = 0; index < pages && written.ok(); ++index) {
            const std::optional<PackedPage> packed = packer.next();
            if (!packed || (progress && progress->cancelled()))
                break;
            objects.place(contentOf(index), 0);
            objects.place(contentOf(index) + 1, packed->pageAt);
            written = objects.write(packed->bytes);
            if (progress)
                progress->setDone(index + 1);
        }
        packer.stop();
        for (std::thread& drawer : drawers)
            drawer.join();
    }
    if (unwritable)
        return std::nullopt;
    if (progress && progress->cancelled())
        return Result<int>(Error{QStringLiteral("Salvataggio annullato."),
                                 QStringLiteral("the save was cancelled")});
    if (!written.ok())
        return Result<int>(written.error());

    QByteArray kids;
    for (int index = 0; index < pages; ++index) {
        appendInteger(kids, contentOf(index) + 1);
        kids += index % 10 == 9 ? " 0 R\n" : " 0 R ";
    }

    QByteArray fontRefs;
    for (int bold = 0; bold < 2; ++bold) {
        // Every drawer embedded the same face; the first that used it gives it.
        EmbeddedFont* font = nullptr;
        for (const auto& ink : inks)
            font = font ? font : const_cast<EmbeddedFont*>(ink->font(bold != 0));
        if (!font)
            continue;
        font->id = fontIds[bold];
        appendFont(objects, chunk, *font);
        fontRefs += bold ? " /F2 " : " /F1 ";
        appendInteger(fontRefs, font->id);
        fontRefs += " 0 R";
    }
    objects.startObject(chunk, resources);
    chunk += "<< /ProcSet [/PDF /Text] /Font <<" + fontRefs + " >> >>\nendobj\n";
    objects.startObject(chunk, info);
    chunk += "<< /Title " + textString(document.title) + " /Creator " +
             textString(QStringLiteral("Gestione Conto Corrente")) + " >>\nendobj\n";
    objects.startObject(chunk, pagesId);
    chunk += "<< /Type /Pages /Count ";
    appendInteger(chunk, pages);
    chunk += " /Kids [" + kids + "] >>\nendobj\n";
    objects.startObject(chunk, catalog);
    chunk += "<< /Type /Catalog /Pages ";
    appendInteger(chunk, pagesId);
    chunk += " 0 R >>\nendobj\n";
    if (const Status written = objects.write(chunk); !written.ok())
        return Result<int>(written.error());
    if (const Status written = out.write(objects.crossReference(catalog, info)); !written.ok())
        return Result<int>(written.error());
    return Result<int>(pages);
}

} // namespace platform
