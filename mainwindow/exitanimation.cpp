#include "mainwindow/exitanimation.h"

#include "platform/controls/imagecontrol.h"

#include <QPixmap>
#include <QRect>

// The pictures live in a library of their own; naming its initialiser keeps them linked in and
// registered whatever the link order.
static void registerButterflyPictures()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)registered;
}

namespace mainwindow
{

namespace
{

// Each count is a store into a volatile object, which the compiler must keep.
void pauseOneFrame()
{
    volatile int count = 1;
    while (count <= ExitAnimation::kPauseCount) {
        count = count + 1;
    }
}

} // namespace

ExitAnimation::ExitAnimation(platform::ImageControl& exitImage,
                             platform::ImageControl& closeWingsImage,
                             platform::ImageControl& openWingsImage, EndProgram endProgram,
                             QObject* parent)
    : QObject(parent), exitImage_(exitImage), closeWingsImage_(closeWingsImage),
      openWingsImage_(openWingsImage), endProgram_(std::move(endProgram))
{
}

void ExitAnimation::setUpImages(platform::ImageControl& exitImage,
                                platform::ImageControl& closeWingsImage,
                                platform::ImageControl& openWingsImage)
{
    registerButterflyPictures();
    const QPixmap spreadWings(QStringLiteral(":/spread_wings.bmp"));
    const QPixmap foldedWings(QStringLiteral(":/folded_wings.bmp"));

    exitImage.setGeometryTwips(11070, 7785, 480, 495);
    exitImage.setPicture(spreadWings);
    exitImage.setToolTip(QStringLiteral("Uscita"));
    exitImage.setVisible(true);

    closeWingsImage.setGeometryTwips(5040, 8775, 675, 555);
    closeWingsImage.setPicture(spreadWings);
    closeWingsImage.setVisible(false);

    openWingsImage.setGeometryTwips(7560, 7650, 675, 555);
    openWingsImage.setPicture(foldedWings);
    openWingsImage.setVisible(false);
}

void ExitAnimation::run()
{
    for (int frame = 1; frame <= kFrames; ++frame) {
        const QRect before = exitImage_.geometry();
        exitImage_.moveTwips(exitImage_.leftTwips() + kStepRight, exitImage_.topTwips() - kStepUp);
        exitImage_.setPicture(aliChiuse_ ? closeWingsImage_.picture() : openWingsImage_.picture());
        paintFrame(before);
        if (frameObserver_)
            frameObserver_(frame);
        pauseOneFrame();
        aliChiuse_ = !aliChiuse_;
    }
    if (endProgram_)
        endProgram_();
}

// Paints at once, without the event loop, the window's surface where the exit image was and the
// exit image where it now is, so the old place is cleared and the new frame shows before the
// pause.
void ExitAnimation::paintFrame(const QRect& before)
{
    if (QWidget* surface = exitImage_.parentWidget())
        surface->repaint(before.united(exitImage_.geometry()));
    else
        exitImage_.repaint();
}

} // namespace mainwindow
