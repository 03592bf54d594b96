#pragma once

#include <QPixmap>
#include <QWidget>

namespace platform
{

// An image that stretches its picture to its own size, with a tooltip; it can be moved and its
// picture handed to another image. A click raises clicked().
class ImageControl : public QWidget
{
    Q_OBJECT
public:
    explicit ImageControl(QWidget* parent = nullptr);

    QPixmap picture() const { return picture_; }
    void setPicture(const QPixmap& picture);

    // Position and size in twips, as the layouts give them.
    int leftTwips() const { return left_; }
    int topTwips() const { return top_; }
    int widthTwips() const { return width_; }
    int heightTwips() const { return height_; }
    void setGeometryTwips(int left, int top, int width, int height);
    void moveTwips(int left, int top);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
};

} // namespace platform
