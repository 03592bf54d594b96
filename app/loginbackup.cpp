/*
 * Copies the account files on a worker thread and reports failures on the interface thread.
 * start() collects the file list and the time, the worker runs copyAll over them, and the finished
 * signal brings control back for one message. failures_ and details_ are written by the worker and
 * read only after it has finished, so they need no lock.
 */
#include "app/loginbackup.h"

#include "ledger/accountbackups.h"
#include "ledger/accounttable.h"
#include "platform/controls/messagebox.h"
#include "platform/data/database.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QWidget>

namespace app
{

namespace
{

// Child of the window: its destructor, on the interface thread, waits for the thread.
class BackupRun : public QObject
{
public:
    explicit BackupRun(QWidget* window) : QObject(window), window_(window) {}
    ~BackupRun() override
    {
        // The worker uses this object's members, and destroying a running QThread ends the
        // program; the wait must therefore come before any member is destroyed.
        if (thread_)
            thread_->wait();
    }

    void start()
    {
        // Taken once, so that the copies of one login share the same time.
        const QDateTime now = QDateTime::currentDateTime();
        // Every account of the setting, hidden ones included; a missing file was named at start.
        QStringList files;
        for (const ledger::AccountEntry& account : ledger::accounts()) {
            if (platform::fileExists(account.databaseFile()))
                files << account.databaseFile();
        }
        thread_.reset(QThread::create([this, now, files] { failures_ = copyAll(files, now); }));
        // The receiver lives on the interface thread, so Qt queues the call there, where widgets
        // may be used.
        connect(thread_.get(), &QThread::finished, this, [this] {
            if (!failures_.isEmpty() && window_)
                platform::showError(
                    window_,
                    platform::Error{QStringLiteral("Non è stato possibile fare la copia di "
                                                   "sicurezza dei conti:\n%1\nIl programma "
                                                   "continua senza la copia.")
                                        .arg(failures_.join(QLatin1Char('\n'))),
                                    details_.join(QStringLiteral("; "))});
        });
        thread_->start(QThread::LowPriority);
    }

private:
    QStringList copyAll(const QStringList& files, const QDateTime& now)
    {
        QStringList failed;
        // A failed copy does not stop the ones after it; its message and detail are kept for the
        // end.
        for (const QString& file : files) {
            const auto made = ledger::backupAccount(file, now);
            if (!made) {
                failed << made.error().userMessage;
                details_ << made.error().detail;
            }
        }
        return failed;
    }

    QPointer<QWidget> window_;
    std::unique_ptr<QThread> thread_;
    QStringList failures_;
    QStringList details_;
};

} // namespace

void startBackupsAfterLogin(QWidget* window)
{
    // The window owns the run as its parent, so nothing is deleted here. Call start() once per
    // run, since it replaces thread_.
    auto* run = new BackupRun(window);
    run->start();
}

} // namespace app
