#pragma once

// What the report's own PDF writer draws a page with (reportpdf.cpp): the page's content in the
// PDF's own operators, the report's faces embedded (reportpdfink.cpp).

#include "reportink_p.h"

#include <QByteArray>
#include <QFont>
#include <QPointF>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>

namespace platform::pdf
{

// The code of a character in the Windows Latin encoding (the PDF's WinAnsiEncoding); 0 where it
// has none.
unsigned char winAnsiCode(char16_t c);

inline void appendNumber(QByteArray& out, double value, int decimals)
{
    char buffer[48];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.append(buffer, written.ptr - buffer);
}

inline void appendInteger(QByteArray& out, qint64 value)
{
    char buffer[24];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, written.ptr - buffer);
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

// The face of font embedded whole with its widths; null when it has no TrueType outlines or
// no space.
std::unique_ptr<EmbeddedFont> embed(const QFont& font);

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

} // namespace platform::pdf
