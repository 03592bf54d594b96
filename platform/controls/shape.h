#pragma once

#include "platform/controls/bgrcolors.h"

#include <QWidget>

namespace platform
{

// A rectangle shape: opaque back colour, a diagonal cross-hatch in the fill colour over it, and a
// one-pixel border. It takes no input; windowed controls are drawn over it.
class Shape : public QWidget
{
    Q_OBJECT
public:
    explicit Shape(QWidget* parent = nullptr);

    void setBackColor(unsigned int bgr);
    unsigned int backColor() const { return backColor_; }
    void setFillColor(unsigned int bgr);
    unsigned int fillColor() const { return fillColor_; }
    void setBorderColor(unsigned int bgr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    unsigned int backColor_ = bgr::kWhite;
    unsigned int fillColor_ = bgr::kBlack;
    unsigned int borderColor_ = bgr::kBlack;
};

} // namespace platform
