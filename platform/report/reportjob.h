#pragma once

#include "platform/core/result.h"
#include "platform/report/reportprogress.h"

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>

class QTimer;
class QWidget;

namespace platform
{

// A report painted on a thread of its own while the window that asked for it goes on answering:
// a save as PDF, a print. A progress dialog, modal to that window alone, says "<what>: pagina N
// di M" once the work has lasted a moment, and its "Annulla" asks the work to stop at the next
// page (the work then leaves no file and sends no print job). The work must not touch widgets
// and must use only what it holds itself (a shared document, a printer handed over to it).
class ReportJob : public QObject
{
    Q_OBJECT
public:
    using Work = std::function<Status(PageProgress& progress)>;

    // Starts work at once. what names it in the dialog ("Salvataggio del PDF"); owner is the
    // window the dialog belongs to.
    ReportJob(QWidget* owner, const QString& what, Work work);
    // Asks the work to stop and waits for it.
    ~ReportJob() override;
    ReportJob(const ReportJob&) = delete;
    ReportJob& operator=(const ReportJob&) = delete;

    bool isFinished() const { return finished_; }
    // The work's result, once finished.
    const Status& result() const { return result_; }
    // Whether "Annulla" (or cancel()) asked the work to stop.
    bool wasCancelled() const { return progress_.cancelled(); }
    void cancel() { progress_.cancel(); }
    const PageProgress& progress() const { return progress_; }
    // The dialog, shown from kShowAfterMs on; null once the work is over.
    QProgressDialog* dialog() const { return dialog_.data(); }

    static constexpr int kShowAfterMs = 300;

signals:
    // On the window's thread, once the work has returned.
    void finished();

private:
    void follow();
    void followOnce();

    QString what_;
    PageProgress progress_;
    Status result_;
    std::atomic<bool> done_{false};
    bool finished_ = false;
    bool following_ = false; // the dialog's setValue turns the event loop, which may call follow
    QPointer<QProgressDialog> dialog_;
    QTimer* poll_ = nullptr;
    std::thread thread_;
};

} // namespace platform
