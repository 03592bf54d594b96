#pragma once

// The ink of a layout drawn with a QPainter: a preview's page, a printer, the PDF engine.

#include "reportfaces_p.h"
#include "reportink_p.h"

#include <QGlyphRun>
#include <QPainter>
#include <QString>

namespace platform
{

// Text drawn with the painter in its face. With batchRows, the body face's text the glyph cache
// covers goes into one glyph run, drawn once the rows are done: a PDF page then holds one text
// object for its rows instead of one per cell. Pictures of pages (the preview) draw plain text,
// where a glyph run costs far more.
class PainterInk : public PageInk
{
public:
    PainterInk(QPainter& painter, const Face& body, GlyphCache& glyphs, bool batchRows)
        : painter_(painter), body_(body), glyphs_(glyphs), batchRows_(batchRows)
    {
    }

    double width(const Face& face, QStringView text) override
    {
        if (batched(face, text))
            return glyphs_.width(text);
        return face.metrics.horizontalAdvance(text.toString());
    }

    void text(const Face& face, double x, double baseline, QStringView text) override
    {
        if (text.isEmpty())
            return;
        if (batched(face, text)) {
            glyphs_.append(text, QPointF(x, baseline), &run_, &positions_);
            return;
        }
        if (font_ != &face) {
            painter_.setFont(face.font);
            font_ = &face;
        }
        painter_.drawText(QPointF(x, baseline), text.toString());
    }

    void fill(const QRectF& rect, const QColor& colour) override
    {
        painter_.fillRect(rect, colour);
    }

    void rowsDone() override
    {
        if (run_.isEmpty())
            return;
        QGlyphRun glyphRun;
        glyphRun.setRawFont(glyphs_.rawFont());
        glyphRun.setGlyphIndexes(run_);
        glyphRun.setPositions(positions_);
        painter_.drawGlyphRun(QPointF(0, 0), glyphRun);
        run_.clear();
        positions_.clear();
    }

private:
    bool batched(const Face& face, QStringView text)
    {
        return batchRows_ && &face == &body_ && glyphs_.covers(text);
    }

    QPainter& painter_;
    const Face& body_;
    GlyphCache& glyphs_;
    bool batchRows_;
    const Face* font_ = nullptr;
    QVector<quint32> run_;
    QVector<QPointF> positions_;
};

} // namespace platform
