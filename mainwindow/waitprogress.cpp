#include "mainwindow/waitprogress.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <thread>

namespace mainwindow
{

WaitProgress::WaitProgress(QWidget* parent, const QString& title) : parent_(parent), title_(title)
{
    started_.start();
}

WaitProgress::~WaitProgress() = default;

void WaitProgress::showIfLong(const QString& text, int done, int total)
{
    if (!dialog_) {
        if (started_.elapsed() < kShowAfterMs)
            return;
        dialog_ = std::make_unique<QProgressDialog>(parent_);
        dialog_->setObjectName(QStringLiteral("frmAttesa"));
        dialog_->setWindowTitle(title_);
        dialog_->setWindowModality(Qt::ApplicationModal);
        // Nothing to stop half-way: a file is read whole or not at all.
        dialog_->setCancelButton(nullptr);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setMinimumDuration(0);
    }
    dialog_->setRange(0, total);
    dialog_->setValue(done);
    dialog_->setLabelText(text);
    dialog_->setAccessibleDescription(
        QStringLiteral("%1 (%2 di %3)").arg(text).arg(done + 1).arg(total));
    if (!dialog_->isVisible())
        dialog_->show();
}

void WaitProgress::run(const QString& text, int done, int total, const std::function<void()>& work)
{
    showIfLong(text, done, total);
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] { showIfLong(text, done, total); });
    // The loop ends by the worker's word alone, posted to the window's thread: it is always
    // taken, and the loop is there until it has been.
    std::thread worker([&] {
        work();
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    poll.start();
    // Input waits until the work is done: nothing the user does runs halfway through a step.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
}

} // namespace mainwindow
