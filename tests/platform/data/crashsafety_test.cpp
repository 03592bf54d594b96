// A writer killed at any instant leaves a sound ledger that holds every row it had committed:
// a child process adds rows through the data source and reports each one; it is killed with
// SIGKILL at random moments, while opening the file and while writing, and after each kill the
// file is checked with SQLite's own integrity check and against the rows reported.
#include "crashsafetyrows.h"
#include "platform/core/programpath.h"
#include "support/driveroot.h"

#include <QByteArray>
#include <QDate>
#include <QSet>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

using Clock = std::chrono::steady_clock;

const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");
constexpr int kKills = 40;
constexpr qint64 kRowsPerRun = 1000000;
// Generous, for a loaded machine running the suite in parallel and for sanitizer builds; a
// writer that starts in time costs nothing of it.
constexpr auto kStartTimeout = std::chrono::seconds(30);

// One run of the writer: started with its stdout on a pipe, read line by line until killed.
class Writer
{
public:
    Writer(const QString& driveFolder, qint64 firstRow) : firstRow_(firstRow)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        readEnd_ = fds[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        const QByteArray folder = driveFolder.toLocal8Bit();
        const QByteArray file = kFile.toLocal8Bit();
        const QByteArray first = QByteArray::number(firstRow);
        char* argv[] = {const_cast<char*>(CRASHSAFETY_WRITER), const_cast<char*>(folder.data()),
                        const_cast<char*>(file.data()), const_cast<char*>(first.data()), nullptr};
        if (posix_spawn(&pid_, CRASHSAFETY_WRITER, &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
    }

    ~Writer()
    {
        if (pid_ > 0)
            killAndReap();
        if (readEnd_ >= 0)
            ::close(readEnd_);
    }

    bool started() const { return pid_ > 0; }

    // Reads what the writer reports until the deadline or the end of its output.
    void readUntil(Clock::time_point deadline)
    {
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd pfd{readEnd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&pfd, 1, int(left.count())) <= 0)
                return;
            if (!readSome())
                return;
        }
    }

    // Waits for "pronto", the sign that the file is open; false if it never came.
    bool waitUntilReady(Clock::time_point deadline)
    {
        while (!ready_ && Clock::now() < deadline && !ended_) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd pfd{readEnd_, POLLIN, 0};
            if (::poll(&pfd, 1, int(std::max<qint64>(1, left.count()))) > 0 && !readSome())
                break;
        }
        return ready_;
    }

    // Kills the writer, waits for it and reads what it had reported before dying. Returns how it
    // ended: true when the kill ended it, false when it had stopped by itself (a failure).
    bool killAndReap()
    {
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        while (readSome()) {
        }
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    const QSet<qint64>& reported() const { return reported_; }
    // The row the writer may have committed without living to report it.
    qint64 rowInFlight() const { return firstRow_ + reported_.size(); }
    bool reportedGarbage() const { return garbage_; }

private:
    // One read; false at the end of the output.
    bool readSome()
    {
        char buffer[4096];
        ssize_t got;
        do
            got = ::read(readEnd_, buffer, sizeof buffer);
        while (got < 0 && errno == EINTR);
        if (got <= 0) {
            ended_ = true;
            return false;
        }
        pending_.append(buffer, got);
        for (qsizetype end; (end = pending_.indexOf('\n')) >= 0;) {
            const QByteArray line = pending_.left(end);
            pending_.remove(0, end + 1);
            if (line == "pronto") {
                ready_ = true;
                continue;
            }
            bool isNumber = false;
            const qint64 row = line.toLongLong(&isNumber);
            if (!isNumber || row != rowInFlight())
                garbage_ = true;
            reported_.insert(row);
        }
        return true;
    }

    qint64 firstRow_;
    pid_t pid_ = -1;
    int readEnd_ = -1;
    QByteArray pending_;
    QSet<qint64> reported_;
    bool ready_ = false;
    bool ended_ = false;
    bool garbage_ = false;
};

// What a check of the file found.
struct FileCheck {
    QString integrity;
    QSet<qint64> rows;
    QStringList tornRows; // rows whose values are not those of their number, or repeated
};

// Opens the file read-write, as the program's next start would, so a left-over write-ahead log
// is taken in first; then SQLite's integrity check and every deposit row.
FileCheck checkFile(const QString& hostFile)
{
    FileCheck check;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(hostFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        check.integrity = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return check;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    QStringList lines;
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
        lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    check.integrity = lines.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db)) : lines.join('\n');

    sqlite3_prepare_v2(db, "SELECT datavers, causalevers, importovers FROM versamenti", -1, &stmt,
                       nullptr);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        const auto text = [&](int column) {
            const auto* value = sqlite3_column_text(stmt, column);
            return value ? QString::fromUtf8(reinterpret_cast<const char*>(value))
                         : QStringLiteral("NULL");
        };
        const QString date = text(0), description = text(1);
        bool isNumber = false;
        const qint64 row = description.mid(5).toLongLong(&isNumber);
        const bool whole = isNumber && description == crashsafety::rowText(row) &&
                           date == crashsafety::rowDate(row).toString(Qt::ISODate) &&
                           sqlite3_column_type(stmt, 2) == SQLITE_FLOAT &&
                           sqlite3_column_double(stmt, 2) == crashsafety::rowAmount(row);
        if (!whole || check.rows.contains(row))
            check.tornRows << date + QLatin1Char('|') + description + QLatin1Char('|') + text(2);
        else
            check.rows.insert(row);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return check;
}

TEST(CrashSafetyTest, KilledWriterLeavesASoundFileWithEveryReportedRow)
{
    testsupport::DriveRoot drive;
    drive.createAccounts();
    const QString hostFile = platform::hostPath(kFile);

    // A fixed seed: a failure comes back on the next run with the same kill pattern.
    std::mt19937 random(20020313);
    std::uniform_int_distribution<int> whileWriting(0, 60);
    std::uniform_int_distribution<int> whileOpening(0, 25);

    QSet<qint64> committed; // every row any writer reported
    QSet<qint64> mayHold;   // those and the row each writer had in flight when killed
    int runsThatWrote = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("uccisione " + std::to_string(kill));
        Writer writer(drive.path(), qint64(kill) * kRowsPerRun);
        ASSERT_TRUE(writer.started());
        // Every fourth kill lands while the file is being opened, the others while rows are
        // being written.
        if (kill % 4 == 3) {
            writer.readUntil(Clock::now() + std::chrono::milliseconds(whileOpening(random)));
        } else {
            ASSERT_TRUE(writer.waitUntilReady(Clock::now() + kStartTimeout))
                << "the writer did not open the file";
            writer.readUntil(Clock::now() + std::chrono::milliseconds(whileWriting(random)));
        }
        ASSERT_TRUE(writer.killAndReap()) << "the writer stopped before it was killed";
        ASSERT_FALSE(writer.reportedGarbage());
        committed.unite(writer.reported());
        mayHold.unite(writer.reported());
        mayHold.insert(writer.rowInFlight());
        if (!writer.reported().isEmpty())
            ++runsThatWrote;

        const FileCheck check = checkFile(hostFile);
        ASSERT_EQ(check.integrity, QStringLiteral("ok"));
        ASSERT_EQ(check.tornRows, QStringList());
        for (qint64 row : committed)
            ASSERT_TRUE(check.rows.contains(row)) << "reported row " << row << " is lost";
        for (qint64 row : check.rows)
            ASSERT_TRUE(mayHold.contains(row)) << "row " << row << " was never written";
    }
    // The kills must have landed among writes, not only before the first one.
    RecordProperty("runsThatWrote", runsThatWrote);
    RecordProperty("committedRows", int(committed.size()));
    EXPECT_GE(runsThatWrote, kKills / 2);
    EXPECT_GT(committed.size(), kKills);
}

} // namespace
