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

ExitAnimation::ExitAnimation(platform::ImageControl& main, platform::ImageControl& closeWings,
                             platform::ImageControl& openWings, EndProgram endProgram,
                             QObject* parent)
    : QObject(parent), Main(main), CloseWings(closeWings), OpenWings(openWings),
      endProgram_(std::move(endProgram))
{
}

void ExitAnimation::setUpImages(platform::ImageControl& main, platform::ImageControl& closeWings,
                                platform::ImageControl& openWings)
{
    registerButterflyPictures();
    const QPixmap spreadWings(QStringLiteral(":/spread_wings.bmp"));
    const QPixmap foldedWings(QStringLiteral(":/folded_wings.bmp"));

    main.setGeometryTwips(11070, 7785, 480, 495);
    main.setPicture(spreadWings);
    main.setToolTip(QStringLiteral("Uscita"));
    main.setVisible(true);

    closeWings.setGeometryTwips(5040, 8775, 675, 555);
    closeWings.setPicture(spreadWings);
    closeWings.setVisible(false);

    openWings.setGeometryTwips(7560, 7650, 675, 555);
    openWings.setPicture(foldedWings);
    openWings.setVisible(false);
}

void ExitAnimation::run()
{
    for (int frame = 1; frame <= kFrames; ++frame) {
        const QRect before = Main.geometry();
        Main.moveTwips(Main.leftTwips() + kStepRight, Main.topTwips() - kStepUp);
        Main.setPicture(aliChiuse_ ? CloseWings.picture() : OpenWings.picture());
        paintFrame(before);
        if (frameObserver_)
            frameObserver_(frame);
        pauseOneFrame();
        aliChiuse_ = !aliChiuse_;
    }
    if (endProgram_)
        endProgram_();
}

// Paints at once, without the event loop, the window's surface where Main was and Main where it
// now is, so the old place is cleared and the new frame shows before the pause.
void ExitAnimation::paintFrame(const QRect& before)
{
    if (QWidget* surface = Main.parentWidget())
        surface->repaint(before.united(Main.geometry()));
    else
        Main.repaint();
}

} // namespace mainwindow
