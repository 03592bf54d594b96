#include "platform/report/reportjob.h"

#include <QProgressDialog>
#include <QTimer>
#include <limits>

namespace platform
{

namespace
{
// How often the dialog's count follows the work: under the tenth of a second a window answers in.
constexpr int kFollowMs = 50;
} // namespace

ReportJob::ReportJob(QWidget* owner, const QString& what, Work work) : what_(what)
{
    dialog_ = new QProgressDialog(owner);
    dialog_->setWindowTitle(what);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setCancelButtonText(QStringLiteral("Annulla"));
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    // Shown by the timer below, not by the dialog's own guess of the time left.
    dialog_->setMinimumDuration(std::numeric_limits<int>::max());
    dialog_->setRange(0, 0);
    dialog_->setLabelText(QStringLiteral("%1: preparazione delle pagine").arg(what));
    connect(dialog_, &QProgressDialog::canceled, this, [this] { progress_.cancel(); });

    poll_ = new QTimer(this);
    poll_->setInterval(kFollowMs);
    connect(poll_, &QTimer::timeout, this, &ReportJob::follow);
    poll_->start();
    QTimer::singleShot(kShowAfterMs, this, [this] {
        if (dialog_ && !finished_)
            dialog_->show();
    });

    thread_ = std::thread([this, work = std::move(work)] {
        result_ = work(progress_);
        done_.store(true, std::memory_order_release);
        // Told at once rather than at the next look.
        QMetaObject::invokeMethod(this, &ReportJob::follow, Qt::QueuedConnection);
    });
}

ReportJob::~ReportJob()
{
    progress_.cancel();
    if (thread_.joinable())
        thread_.join();
    delete dialog_.data();
}

void ReportJob::follow()
{
    if (finished_ || following_)
        return;
    following_ = true;
    followOnce();
    following_ = false;
}

void ReportJob::followOnce()
{
    if (done_.load(std::memory_order_acquire)) {
        thread_.join();
        finished_ = true;
        poll_->stop();
        // The dialog goes before anyone hears of the end, so a message about it has the window.
        delete dialog_.data();
        emit finished();
        return;
    }
    if (!dialog_)
        return;
    const int pages = progress_.pages();
    if (pages > 0) {
        const int done = std::min(progress_.done() + 1, pages);
        if (dialog_->maximum() != pages)
            dialog_->setRange(0, pages);
        dialog_->setLabelText(
            QStringLiteral("%1: pagina %2 di %3").arg(what_).arg(done).arg(pages));
        dialog_->setValue(progress_.done());
    }
}

} // namespace platform
