/*
 * Flies the exit butterfly over a bare widget and checks its path, its pictures, its painting and
 * the moment the program would end. The end is replaced by a callback that counts the call and
 * returns, so each test gets control back after the flight. That callback and the frame observer
 * append to one event list, which gives their order; the observer also stores a snapshot of the
 * moving image for each frame. The tests run the flight first and judge the recorded frames
 * afterwards. Positions and sizes are in twips, not pixels.
 */
#include "mainwindow/exitanimation.h"
#include "platform/controls/imagecontrol.h"

#include <QEvent>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Pictures compared by their pixels, whatever form they are held in.
QImage pixels(const QPixmap& picture)
{
    return picture.toImage().convertToFormat(QImage::Format_RGB32);
}

QImage resourcePicture(const char* name)
{
    return QImage(QString::fromLatin1(name)).convertToFormat(QImage::Format_RGB32);
}

// What the image Main shows when a frame has been painted.
struct FrameSeen {
    int frame = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // The cache key of the pixmap, which copies of one pixmap share. Equal keys mean that Main
    // shows the very picture of a holder, a stricter test than equal pixels.
    qint64 picture = 0;
    // A running total since the fixture was built, not the paints of this frame alone; only the
    // rise from one frame to the next has a meaning.
    int paints = 0;
    int endCalls = 0;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    // Passes the base class result on, so the event still reaches the widget and counting does not
    // stop the painting.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// The three images on a window surface, set up as the main window first shows them, and an
// animation whose end of the program is recorded instead of carried out.
class ExitAnimationTest : public testing::Test
{
protected:
    ExitAnimationTest()
        : Main(new platform::ImageControl(&surface)),
          CloseWings(new platform::ImageControl(&surface)),
          OpenWings(new platform::ImageControl(&surface)),
          animation(*Main, *CloseWings, *OpenWings, [this] {
              ++endCalls;
              events.push_back("end");
          })
    {
        surface.resize(900, 700);
        mainwindow::ExitAnimation::setUpImages(*Main, *CloseWings, *OpenWings);
        // Set on Main alone, so repaints of the surface or of the two holders do not count.
        Main->installEventFilter(&paintCounter);
        animation.setFrameObserver([this](int frame) {
            frames.push_back(FrameSeen{frame, Main->leftTwips(), Main->topTwips(),
                                       Main->widthTwips(), Main->heightTwips(),
                                       Main->picture().cacheKey(), paintCounter.paints, endCalls});
            events.push_back("frame " + std::to_string(frame));
        });
    }

    QWidget surface;
    platform::ImageControl* Main;
    platform::ImageControl* CloseWings;
    platform::ImageControl* OpenWings;
    PaintCounter paintCounter;
    int endCalls = 0;
    std::vector<std::string> events;
    std::vector<FrameSeen> frames;
    // Declared last, so it is built after the images and the lists its callbacks use, and
    // destroyed before them. The images are children of the surface, which deletes them.
    mainwindow::ExitAnimation animation;
};

TEST_F(ExitAnimationTest, ImagesStartInTheirPlacesWithTheirPictures)
{
    struct Place {
        const char* name;
        platform::ImageControl* image;
        int left, top, width, height;
        bool visible;
    };
    const Place places[] = {
        {"Main", Main, 11070, 7785, 480, 495, true},
        {"CloseWings", CloseWings, 5040, 8775, 675, 555, false},
        {"OpenWings", OpenWings, 7560, 7650, 675, 555, false},
    };
    // Child widgets report themselves as not visible until their window is shown, so without this
    // Main would fail its visibility check.
    surface.show();
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        EXPECT_EQ(place.image->leftTwips(), place.left);
        EXPECT_EQ(place.image->topTwips(), place.top);
        EXPECT_EQ(place.image->widthTwips(), place.width);
        EXPECT_EQ(place.image->heightTwips(), place.height);
        EXPECT_EQ(place.image->isVisible(), place.visible);
        EXPECT_EQ(place.image->picture().size(), QSize(77, 77));
    }
    EXPECT_EQ(Main->toolTip(), QStringLiteral("Uscita"));
    EXPECT_EQ(pixels(Main->picture()), resourcePicture(":/spread_wings.bmp"));
    EXPECT_EQ(pixels(CloseWings->picture()), resourcePicture(":/spread_wings.bmp"));
    EXPECT_EQ(pixels(OpenWings->picture()), resourcePicture(":/folded_wings.bmp"));
    // The two holders must differ, or the checks on alternating frames would prove nothing.
    EXPECT_NE(pixels(OpenWings->picture()), pixels(CloseWings->picture()));
    EXPECT_FALSE(animation.aliChiuse());
}

// Each frame moves Main 80 twips right and 10 up from 11070, 7785: frame 1 is at 11150, 7775 and
// frame 10 at 11870, 7685. Ten is even, so the flight ends on the spread picture it started with.
TEST_F(ExitAnimationTest, TenFramesFlyUpAndRightAlternatingFoldedAndSpreadWings)
{
    animation.run();

    ASSERT_EQ(frames.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const FrameSeen& seen = frames[std::size_t(i)];
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(seen.frame, i + 1);
        EXPECT_EQ(seen.left, 11070 + 80 * (i + 1));
        EXPECT_EQ(seen.top, 7785 - 10 * (i + 1));
        EXPECT_EQ(seen.width, 480);
        EXPECT_EQ(seen.height, 495);
        // Odd frames take the picture of OpenWings (folded), even ones that of CloseWings.
        const bool folded = (i + 1) % 2 == 1;
        EXPECT_EQ(seen.picture,
                  folded ? OpenWings->picture().cacheKey() : CloseWings->picture().cacheKey());
    }
    EXPECT_EQ(frames.back().left, 11870);
    EXPECT_EQ(frames.back().top, 7685);
    EXPECT_EQ(pixels(Main->picture()), resourcePicture(":/spread_wings.bmp"));
    // The two holders of the frames keep their own pictures.
    EXPECT_EQ(pixels(OpenWings->picture()), resourcePicture(":/folded_wings.bmp"));
    EXPECT_EQ(pixels(CloseWings->picture()), resourcePicture(":/spread_wings.bmp"));
}

TEST_F(ExitAnimationTest, ProgramEndsOnceRightAfterTheTenthFrame)
{
    animation.run();

    const std::vector<std::string> expected = {
        "frame 1", "frame 2", "frame 3", "frame 4",  "frame 5", "frame 6",
        "frame 7", "frame 8", "frame 9", "frame 10", "end",
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(endCalls, 1);
    // Each snapshot holds the count of end calls at that moment, so a zero in all of them rules
    // out an end during the flight.
    for (const FrameSeen& seen : frames)
        EXPECT_EQ(seen.endCalls, 0) << "frame " << seen.frame;
}

TEST_F(ExitAnimationTest, EachFrameIsPaintedBeforeItsPause)
{
    surface.show();
    // Paint events come only to a window on screen. Waiting here also puts the paints of the first
    // showing into the baseline taken next, so they are less likely to pass for those of frame 1.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    const int paintsBefore = paintCounter.paints;

    animation.run();

    ASSERT_EQ(frames.size(), 10u);
    int paintsSoFar = paintsBefore;
    for (const FrameSeen& seen : frames) {
        SCOPED_TRACE("frame " + std::to_string(seen.frame));
        // The count must grow between one observer call and the next, so Main has to be painted
        // anew for each frame and not once for several.
        EXPECT_GT(seen.paints, paintsSoFar);
        paintsSoFar = seen.paints;
    }
    // What reaches the surface at the first frame is the folded butterfly at its new place.
    EXPECT_EQ(frames.front().picture, OpenWings->picture().cacheKey());
}

TEST_F(ExitAnimationTest, SecondFlightGoesOnFromWhereMainIsAndStartsFolded)
{
    animation.run();
    EXPECT_FALSE(animation.aliChiuse());

    // A second flight (possible only where ending the program returns) starts folded again.
    frames.clear();
    // Main is not put back between flights: the second starts from 11870, so its first frame is at
    // 11950. The list of frames was emptied because the observer keeps appending, while the count
    // of end calls goes on to 2.
    animation.run();
    ASSERT_EQ(frames.size(), 10u);
    EXPECT_EQ(frames.front().picture, OpenWings->picture().cacheKey());
    EXPECT_EQ(frames.front().left, 11870 + 80);
    EXPECT_EQ(endCalls, 2);
}

} // namespace
