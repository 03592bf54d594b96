/*
 * Paints a hatched rectangle from three stored colours; each setter schedules a repaint, so
 * paintEvent picks up the new value.
 */
#include "platform/controls/shape.h"

#include "platform/controls/twips.h"

#include <QPainter>

namespace platform
{

Shape::Shape(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::setBackColor(unsigned int bgr)
{
    backColor_ = bgr;
    update();
}

void Shape::setFillColor(unsigned int bgr)
{
    fillColor_ = bgr;
    update();
}

void Shape::setBorderColor(unsigned int bgr)
{
    borderColor_ = bgr;
    update();
}

void Shape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), bgrColor(backColor_));
    painter.fillRect(rect(), QBrush(bgrColor(fillColor_), Qt::DiagCrossPattern));
    painter.setPen(QPen(bgrColor(borderColor_), 1));
    // drawRect with a one-pixel pen reaches one pixel past the width and height, hence the smaller
    // rectangle.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace platform
