/*
 * Turns a Qt font into what a PDF needs to show text at one byte a character: a font file, widths
 * by code and a few metrics. embed() reads the font at 1000 pixels, has the file put together from
 * the font's tables, then walks the codes, asking for each one's character and storing its
 * advance. winAnsiCode() goes the other way, from character to code, over the same table of
 * extras, so a width stored under a code is the one PdfInk looks up for that character.
 */
#include "reportpdfink_p.h"

#include <QList>
#include <QRawFont>
#include <QString>
#include <algorithm>
#include <vector>

namespace platform::pdf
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

// Gives 0 for a code that stands for no character, such as 0x81, which embed() then skips; 0x80 is
// found in the table and gives 0x20AC.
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

// Each byte goes through quint8 first: where char is signed, 0xFF would otherwise spread its sign
// over the higher bytes.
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
        // An absent table comes back empty and gets no directory entry, so the count below is of
        // the tables really there.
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
    // The directory's search fields rest on the largest power of two within the count: 14 tables
    // give power 8 and log 3, so 128, 3 and 224 - 128 = 96 are written.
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
    // The first table follows the 12-byte header and 16 bytes of directory a table: at 236 with 14
    // tables.
    quint32 offset = 12 + 16 * count;
    for (auto& [tag, table] : tables) {
        const qsizetype length = table.size();
        // Padded to whole words, which the sum reads four bytes at a time: 54 bytes get 2 zeros.
        // The directory still gets the unpadded length, while the next offset counts the padding.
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
    // Must keep the directory's order, as the offsets were added up in it.
    for (const auto& entry : tables)
        file.append(entry.second);
    return file;
}

} // namespace

// A result of 0 means no code, so callers must test for it; the control characters from 0x7F to
// 0x9F end there too.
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

std::unique_ptr<EmbeddedFont> embed(const QFont& font)
{
    QFont sized(font);
    // With an em of 1000 pixels, the pixel metrics read below are already thousandths of the font
    // size.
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
    // The fields read below end at byte 43 of "head", so this size check keeps headWord() within
    // the table.
    if (embedded->file.isEmpty() || head.size() < 54)
        return nullptr;
    const auto headWord = [&](int at) {
        return int(qint16((quint8(head[at]) << 8) | quint8(head[at + 1])));
    };
    // The mask undoes headWord()'s sign, as this field is unsigned, and the minimum of 1 avoids a
    // division by zero. With 2048 units an em, a bound of -200 becomes -97.
    const int unitsPerEm = std::max(1, headWord(18) & 0xFFFF);
    for (int i = 0; i < 4; ++i)
        embedded->box[std::size_t(i)] = headWord(36 + 2 * i) * 1000 / unitsPerEm;
    for (int code = 0x20; code <= 0xFF; ++code) {
        const char16_t unicode = unicodeOf(code);
        if (unicode == 0)
            continue;
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(unicode)));
        // Glyph 0 is the font's missing glyph. The code keeps has false, and PdfInk fails the page
        // that uses it.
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
    // A space or a slash would end a name in the PDF's syntax.
    name.replace(' ', QByteArray());
    name.replace('/', QByteArray());
    if (font.bold())
        name += "-Bold";
    embedded->name = name;
    return embedded;
}

} // namespace platform::pdf
