#include "platform/controls/optionbutton.h"

#include "platform/controls/fonts.h"
#include "platform/controls/twips.h"

#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionButton>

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
        QStringLiteral("QPushButton { background-color: %1; color: %2; border: 2px outset %3; "
                       "padding: 0px 2px; }"
                       "QPushButton:checked { background-color: %4; border: 2px inset %3; }")
            .arg(back.name(), bgrColor(foreColor_).name(), back.lighter(130).name(),
                 back.darker(125).name()));
}

QRect OptionButton::captionRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

bool OptionButton::captionFits() const
{
    // The advance in fractional pixels, as the text is laid out at any scale.
    return QFontMetricsF(font()).horizontalAdvance(text()) <= captionRect().width();
}

void OptionButton::fitCaption()
{
    ensurePolished();
    if (!captionFits())
        setFont(narrowFace(font()));
}

} // namespace platform
