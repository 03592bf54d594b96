#pragma once

#include <QDialog>

namespace platform
{

// A form of the layouts: a fixed dialog frame with the close box only, no taskbar entry where the
// window system allows it, centred on the screen when first shown, a client area and controls
// placed in twips, and the default font MS Sans Serif 8.25 pt.
//
// A form is never left minimised: some window managers (openbox among them) draw a minimise box
// on every dialog whatever the frame asks for, and a minimised form has no taskbar entry to come
// back from, so a form the window system minimises is shown again at once.
class Form : public QDialog
{
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);

    void setClientSizeTwips(int width, int height);
    void setBackColor(unsigned int bgr);

    // Places a control in the client area, in twips.
    static void place(QWidget* control, int left, int top, int width, int height);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool centred_ = false;
};

} // namespace platform
