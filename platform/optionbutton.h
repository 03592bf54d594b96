#pragma once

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
    void setForeColor(unsigned int bgr);

signals:
    void click();

private:
    void updateLook();

    unsigned int backColor_ = 0x00C0C0C0;
    unsigned int foreColor_ = 0x00000000;
};

} // namespace platform
