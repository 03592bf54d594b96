#pragma once

// What a report layout draws its pages with (reportlayout.cpp): text in one of its faces and
// filled rectangles, in the layout device's pixels, y downwards.

#include "reportfaces_p.h"

#include <QColor>
#include <QRectF>
#include <QStringView>

namespace platform
{

class PageInk
{
public:
    virtual ~PageInk() = default;
    // The advance of text in face as this ink draws it: the layout aligns right and centred text
    // by it, so the text ends where the layout means it to.
    virtual double width(const Face& face, QStringView text) = 0;
    // Draws text in face, its baseline starting at (x, baseline).
    virtual void text(const Face& face, double x, double baseline, QStringView text) = 0;
    virtual void fill(const QRectF& rect, const QColor& colour) = 0;
    // After the rows of a page, before its totals and foot.
    virtual void rowsDone() {}
};

} // namespace platform
