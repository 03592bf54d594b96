#include "platform/optionbutton.h"

#include "platform/twips.h"

namespace platform
{

OptionButton::OptionButton(QWidget* parent) : QPushButton(parent)
{
    setCheckable(true);
    setAutoExclusive(true);
    setFocusPolicy(Qt::StrongFocus);
    // A click on the pressed button leaves it pressed and raises click() again, as a user expects
    // a second press to act; a click on another one selects it first.
    connect(this, &QAbstractButton::clicked, this, [this] { emit click(); });
}

void OptionButton::setValue(bool selected)
{
    if (selected == isChecked())
        return;
    setChecked(selected);
    if (selected)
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
