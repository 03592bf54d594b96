#pragma once

#include <QLineEdit>

namespace platform
{

// A one-line text box. A mouse click raises clicked(), also on a read-only box.
class TextBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    // Every character shown as the mask character, "*" in the layouts.
    void setPasswordChar(QChar mask);
    void setBackColor(unsigned int bgr);
    void setForeColor(unsigned int bgr);

    void setSelStart(int start);
    void setSelLength(int length);
    int selStart() const;
    int selLength() const;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace platform
