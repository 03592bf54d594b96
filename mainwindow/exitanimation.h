#pragma once

#include <QObject>
#include <QRect>
#include <functional>

namespace platform
{
class ImageControl;
}

namespace mainwindow
{

// The exit control's flight: a click on the exit image ("Main") moves it up and to the right in ten
// frames, showing the folded and the spread butterfly in turn, and then ends the program.
//
// The whole flight runs inside the click on the user-interface thread and handles no event. Each
// frame is painted on the screen before its pause, so the flight can be seen wherever the exit
// image is in view.
class ExitAnimation : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFrames = 10;
    static constexpr int kStepRight = 80; // twips a frame
    static constexpr int kStepUp = 10;    // twips a frame
    // The pause of a frame is this many counts: a length that follows the speed of the machine.
    static constexpr int kPauseCount = 500000;

    // Ends the program; called once, after the last frame. The animation does nothing after it.
    using EndProgram = std::function<void()>;
    // Told the number (1 to 10) of each frame once it is painted, before its pause.
    using FrameObserver = std::function<void(int frame)>;

    // The three images must outlive the animation.
    ExitAnimation(platform::ImageControl& exitImage, platform::ImageControl& closeWingsImage,
                  platform::ImageControl& openWingsImage, EndProgram endProgram,
                  QObject* parent = nullptr);

    // Gives the three images their places, visibility, tooltip and pictures as the window first
    // shows them: the exit image visible with the spread wings and the tooltip "Uscita"; the
    // closed-wings frame ("CloseWings": spread wings, the same picture as the exit image) and the
    // open-wings frame ("OpenWings": folded wings) hidden, as they only
    // hold the frames.
    static void setUpImages(platform::ImageControl& exitImage,
                            platform::ImageControl& closeWingsImage,
                            platform::ImageControl& openWingsImage);

    void setFrameObserver(FrameObserver observer) { frameObserver_ = std::move(observer); }

    // Chooses the next frame's picture: true the picture of the closed-wings frame, false that of
    // the open-wings frame. False when the program starts; kept from one flight to the next.
    bool aliChiuse() const { return aliChiuse_; }

public slots:
    // The click of the exit image.
    void run();

private:
    void paintFrame(const QRect& before);

    platform::ImageControl& exitImage_;
    platform::ImageControl& closeWingsImage_;
    platform::ImageControl& openWingsImage_;
    EndProgram endProgram_;
    FrameObserver frameObserver_;
    bool aliChiuse_ = false;
};

} // namespace mainwindow
