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
    backColor_ = bgr;
    updateLook();
}

void OptionButton::setForeColor(unsigned int bgr)
{
    foreColor_ = bgr;
    updateLook();
}

// A raised button in its back colour; the selected one is drawn pressed in, a shade darker, so
// the account in view can be told at a glance.
void OptionButton::updateLook()
{
    const QColor back = bgrColor(backColor_);
    setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %2; border: 2px outset %3; }"
                       "QPushButton:checked { background-color: %4; border: 2px inset %3; }")
            .arg(back.name(), bgrColor(foreColor_).name(), back.lighter(130).name(),
                 back.darker(125).name()));
}

} // namespace platform
