#pragma once

// The fonts a report layout measures and draws with (reportlayout.cpp).

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QRawFont>
#include <QStringView>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace platform
{

// One measured font: the font as the device sees it and its metrics there.
struct Face {
    QFont font;
    double ascent = 0;
    double lineSpacing = 0;
    QFontMetricsF metrics;

    Face(const QFont& f, QPaintDevice* device) : font(f, device), metrics(font, device)
    {
        ascent = metrics.ascent();
        lineSpacing = metrics.lineSpacing();
    }
};

// The glyphs and advances of the body font, looked up once per character. Rows are drawn from
// it as one glyph run per page: a PDF page then holds one text object for all its rows instead
// of one per cell, which keeps a ledger of a hundred thousand rows to a few seconds. Text the
// font has no glyph for (or outside the basic plane) takes the ordinary text path instead.
class GlyphCache
{
public:
    GlyphCache(const QFont& font, QPaintDevice* device)
    {
        QFont sized(font);
        sized.setPixelSize(
            std::max(1, int(std::lround(font.pointSizeF() * device->logicalDpiY() / 72.0))));
        raw_ = QRawFont::fromFont(sized);
        entries_.resize(0x10000);
    }

    const QRawFont& rawFont() const { return raw_; }

    // Whether every character of text has a glyph here.
    bool covers(QStringView text)
    {
        if (!raw_.isValid())
            return false;
        for (QChar c : text) {
            if (!entry(c).found)
                return false;
        }
        return true;
    }

    // The width of text, if every character of it has a glyph here: one pass for covers and
    // width.
    bool measure(QStringView text, double* width)
    {
        if (!raw_.isValid())
            return false;
        double w = 0;
        for (QChar c : text) {
            const Entry& e = entry(c);
            if (!e.found)
                return false;
            w += e.advance;
        }
        *width = w;
        return true;
    }

    // The same for a line of text in UTF-8 that is plain ASCII: false, and nothing measured, for
    // any other byte, a line end, or a character without a glyph here.
    bool measureAsciiLine(std::string_view utf8, double* width)
    {
        if (!raw_.isValid())
            return false;
        double w = 0;
        for (const char c : utf8) {
            if ((c & 0x80) != 0 || c == '\n')
                return false;
            const Entry& e = entry(QChar(QLatin1Char(c)));
            if (!e.found)
                return false;
            w += e.advance;
        }
        *width = w;
        return true;
    }

    // The width of covered text.
    double width(QStringView text)
    {
        double w = 0;
        for (QChar c : text)
            w += entry(c).advance;
        return w;
    }

    // Appends the glyphs of covered text, its baseline starting at origin.
    void append(QStringView text, QPointF origin, QVector<quint32>* glyphs,
                QVector<QPointF>* positions)
    {
        double x = origin.x();
        for (QChar c : text) {
            const Entry& e = entry(c);
            if (c != QLatin1Char(' ')) {
                glyphs->push_back(e.glyph);
                positions->push_back(QPointF(x, origin.y()));
            }
            x += e.advance;
        }
    }

private:
    struct Entry {
        quint32 glyph = 0;
        float advance = 0;
        bool known = false;
        bool found = false;
    };

    const Entry& entry(QChar c)
    {
        Entry& e = entries_[c.unicode()];
        if (!e.known) {
            e.known = true;
            if (!c.isSurrogate() && c.category() != QChar::Other_Control) {
                const QList<quint32> glyphs = raw_.glyphIndexesForString(QString(c));
                if (glyphs.size() == 1 && glyphs[0] != 0) {
                    const QList<QPointF> advances = raw_.advancesForGlyphIndexes(glyphs);
                    e.glyph = glyphs[0];
                    e.advance = float(advances.value(0).x());
                    e.found = true;
                }
            }
        }
        return e;
    }

    QRawFont raw_;
    std::vector<Entry> entries_;
};

} // namespace platform
