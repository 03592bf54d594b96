#pragma once

#include "platform/controls/bgrcolors.h"

#include <QLabel>

namespace platform
{

// A label of the layouts: transparent or opaque, optional thin border, alignment. Setting the
// caption from code raises change() before setCaption returns, every time, even when the text is
// the same; a mouse click raises clicked().
class Label : public QLabel
{
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const { return text(); }

    void setBackColor(unsigned int bgr);
    unsigned int backColor() const { return backColor_; }
    void setForeColor(unsigned int bgr);
    unsigned int foreColor() const { return foreColor_; }
    void setOpaque(bool opaque);
    bool isOpaque() const { return opaque_; }
    void setBorder(bool border);
    bool hasBorder() const { return border_; }

signals:
    void change();
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    unsigned int backColor_ = bgr::kSilver;
    unsigned int foreColor_ = bgr::kBlack;
    bool opaque_ = false;
    bool border_ = false;
};

} // namespace platform
