#pragma once

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace mainwindow
{

// A wait the user sees: each step's work runs on a thread of its own while the event loop turns
// (the windows repaint; the user's input waits, as it would for work on the window's thread),
// and once the wait has lasted longer than kShowAfterMs a progress dialog says what is being
// done, step "done" of "total". A wait shorter than that shows nothing.
class WaitProgress
{
public:
    static constexpr int kShowAfterMs = 300;

    WaitProgress(QWidget* parent, const QString& title);
    ~WaitProgress();
    WaitProgress(const WaitProgress&) = delete;
    WaitProgress& operator=(const WaitProgress&) = delete;

    // Runs work to its end, text ("Lettura di c/c 4827…") and the steps shown meanwhile. The work
    // must touch nothing the window's thread uses while it runs.
    void run(const QString& text, int done, int total, const std::function<void()>& work);

    // The dialog, once made (after kShowAfterMs of waiting); for tests.
    QProgressDialog* dialog() const { return dialog_.get(); }

private:
    void showIfLong(const QString& text, int done, int total);

    QWidget* parent_;
    QString title_;
    QElapsedTimer started_;
    std::unique_ptr<QProgressDialog> dialog_;
};

} // namespace mainwindow
