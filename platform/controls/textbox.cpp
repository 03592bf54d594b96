/*
 * Adds colours, a mask character, a start-and-length view of the selection and a click signal to
 * QLineEdit; each selection setter keeps the other half by reading it back first.
 */
#include "platform/controls/textbox.h"

#include "platform/controls/twips.h"

#include <QMouseEvent>

namespace platform
{

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {}

void TextBox::setPasswordChar(QChar mask)
{
    setEchoMode(QLineEdit::Password);
    // The style sheet takes the character's code number: '*' is written as 42.
    setStyleSheet(QStringLiteral("lineedit-password-character: %1;").arg(mask.unicode()));
}

void TextBox::setBackColor(unsigned int bgr)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, bgrColor(bgr));
    setPalette(p);
}

void TextBox::setForeColor(unsigned int bgr)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, bgrColor(bgr));
    setPalette(p);
}

void TextBox::setSelStart(int start)
{
    const int length = selLength();
    setSelection(start, length);
    // With nothing selected selStart() reports the cursor, so the cursor must move to start.
    if (length == 0)
        setCursorPosition(start);
}

void TextBox::setSelLength(int length)
{
    setSelection(selStart(), length);
}

int TextBox::selStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

int TextBox::selLength() const
{
    return hasSelectedText() ? int(selectedText().size()) : 0;
}

void TextBox::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

} // namespace platform
