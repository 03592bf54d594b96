/*
 * Keeps its place in twips beside the widget's pixel geometry, so callers that move it step by
 * step do not gather rounding errors.
 */
#include "platform/controls/imagecontrol.h"

#include "platform/controls/twips.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform
{

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {}

void ImageControl::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

void ImageControl::setGeometryTwips(int left, int top, int width, int height)
{
    left_ = left, top_ = top, width_ = width, height_ = height;
    setGeometry(twipsRect(left, top, width, height));
}

void ImageControl::moveTwips(int left, int top)
{
    // Reuses the stored size, which is 0 by 0 until setGeometryTwips() has run.
    setGeometryTwips(left, top, width_, height_);
}

void ImageControl::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(rect(), picture_);
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // Dragging off the image before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace platform
