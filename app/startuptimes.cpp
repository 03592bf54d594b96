#include "app/startuptimes.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <time.h>
#include <utility>

namespace app
{

namespace
{

// Removes itself at the window's first paint, then calls once the loop is idle after it.
class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget* window, std::function<void()> atPaint, std::function<void()> atIdle)
        : QObject(window), atPaint_(std::move(atPaint)), atIdle_(std::move(atIdle))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            if (atPaint_)
                atPaint_();
            // A zero timer runs once the loop has dealt with what the paint and the events
            // before it queued.
            QTimer::singleShot(0, this, [this] {
                const auto call = std::move(atIdle_);
                deleteLater();
                call();
            });
        }
        return false;
    }

private:
    std::function<void()> atPaint_;
    std::function<void()> atIdle_;
};

} // namespace

void whenIdleAfterFirstPaint(QWidget* window, std::function<void()> call)
{
    window->installEventFilter(new FirstPaintWatch(window, {}, std::move(call)));
}

namespace startuptimes
{

bool wanted()
{
    static const bool asked = qEnvironmentVariableIntValue("GESTIONE_CC_TEMPI") == 1;
    return asked;
}

void stamp(const char* step)
{
    if (!wanted())
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "gestione-cc tempi: %s %lld.%09ld\n", step,
                 static_cast<long long>(now.tv_sec), now.tv_nsec);
    std::fflush(stderr);
}

void stampIdleAfterFirstPaint(QWidget* window)
{
    if (!wanted())
        return;
    window->installEventFilter(new FirstPaintWatch(
        window, [] { stamp("primo-disegno"); }, [] { stamp("inattivo"); }));
}

} // namespace startuptimes
} // namespace app
