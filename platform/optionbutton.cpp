#include "platform/optionbutton.h"

#include "platform/twips.h"

namespace platform {

OptionButton::OptionButton(QWidget* parent) : QPushButton(parent)
{
    setCheckable(true);
    setAutoExclusive(true);
    setFocusPolicy(Qt::StrongFocus);
}

void OptionButton::setValue(bool selected)
{
    if (selected == isChecked())
        return;
    setChecked(selected);
    if (selected)
        emit click();
}

// A click on the pressed button leaves it pressed and raises click() again, as a user
// expects a second press to act; a click on another one selects it.
void OptionButton::nextCheckState()
{
    setChecked(true);
    emit click();
}

void OptionButton::setBackColor(unsigned int bgr)
{
    QPalette p = palette();
    p.setColor(QPalette::Button, bgrColor(bgr));
    setPalette(p);
    setAutoFillBackground(true);
}

void OptionButton::setForeColor(unsigned int bgr)
{
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, bgrColor(bgr));
    setPalette(p);
}

} // namespace platform
