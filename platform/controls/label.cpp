/*
 * Paints an optional fill and border beneath QLabel's own text, and signals caption changes and
 * left clicks. Fill and border settings are stored for the next paint, while the text colour goes
 * through the palette.
 */
#include "platform/controls/label.h"

#include "platform/controls/twips.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform
{

Label::Label(QWidget* parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setForeColor(foreColor_);
}

void Label::setCaption(const QString& caption)
{
    setText(caption);
    emit change();
}

void Label::setBackColor(unsigned int bgr)
{
    backColor_ = bgr;
    update();
}

void Label::setForeColor(unsigned int bgr)
{
    foreColor_ = bgr;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, bgrColor(bgr));
    setPalette(p);
}

void Label::setOpaque(bool opaque)
{
    opaque_ = opaque;
    update();
}

void Label::setBorder(bool border)
{
    border_ = border;
    // The text stays inside the line: a right-aligned figure would otherwise have the ink of its
    // last digit under the border and cut at the edge.
    setContentsMargins(border ? QMargins(2, 1, 2, 1) : QMargins());
    update();
}

void Label::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A release also arrives when the pointer was dragged off the label; that is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void Label::paintEvent(QPaintEvent* event)
{
    if (opaque_ || border_) {
        // This painter must end with the block, before QLabel::paintEvent paints the same widget.
        QPainter painter(this);
        if (opaque_)
            painter.fillRect(rect(), bgrColor(backColor_));
        if (border_) {
            painter.setPen(QPen(Qt::black, 1));
            // A 1-pixel outline spans width + 1 columns: for a 100-pixel label, width 99 keeps the
            // right line on column 99.
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
    QLabel::paintEvent(event);
}

} // namespace platform
