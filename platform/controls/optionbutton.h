#pragma once

#include "platform/controls/bgrcolors.h"

#include <QPushButton>

namespace platform
{

// An option button drawn as a push button; the selected one stays pressed. Buttons given the
// same group are exclusive. Selecting one, by the user or by setValue(true), raises click()
// before the call returns, once the button's state has changed.
class OptionButton : public QPushButton
{
    Q_OBJECT
public:
    explicit OptionButton(QWidget* parent = nullptr);

    bool value() const { return isChecked(); }
    void setValue(bool selected);

    void setBackColor(unsigned int bgr);
    unsigned int backColor() const { return backColor_; }
    void setForeColor(unsigned int bgr);
    unsigned int foreColor() const { return foreColor_; }

    // Where the caption is drawn: inside the border and the padding.
    QRect captionRect() const;
    // Whether the caption's text, in the button's font, fits captionRect().
    bool captionFits() const;
    // Keeps the layout's place and size: a caption too wide for the button in its font takes the
    // narrow face of that font ("c/c  51736 P-L" in 12 pt bold). Called once text, font and size
    // are set.
    void fitCaption();

signals:
    void click();

private:
    void updateLook();

    unsigned int backColor_ = bgr::kSilver;
    unsigned int foreColor_ = bgr::kBlack;
};

} // namespace platform
