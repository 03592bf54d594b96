/*
 * Gives the layouts a dialog of fixed size that takes twips and converts them to pixels. The first
 * show centres it on the primary screen, and later shows leave it where it is. Minimising is
 * undone from the event loop.
 */
#include "platform/controls/form.h"

#include "platform/controls/fonts.h"
#include "platform/controls/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace platform
{

Form::Form(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(defaultFont());
    setSizeGripEnabled(false);
}

void Form::setClientSizeTwips(int width, int height)
{
    setFixedSize(twipsToPixels(width), twipsToPixels(height));
}

void Form::setBackColor(unsigned int bgr)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, bgrColor(bgr));
    setPalette(p);
    setAutoFillBackground(true);
}

void Form::place(QWidget* control, int left, int top, int width, int height)
{
    control->setGeometry(twipsRect(left, top, width, height));
}

void Form::showEvent(QShowEvent* event)
{
    if (!centred_) {
        centred_ = true;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // Done before QDialog's own handler, which would otherwise choose a position for a
            // window not yet moved.
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    QDialog::showEvent(event);
}

void Form::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    // Queued: the window system is still iconifying the window while it tells of it.
    QTimer::singleShot(0, this, [this] {
        // The window may have been restored before this queued call runs.
        if (!isMinimized())
            return;
        // Clears the minimised bit alone and keeps the other state bits.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
        activateWindow();
    });
}

} // namespace platform
