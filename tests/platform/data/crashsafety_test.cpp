// A writer killed at any instant leaves a sound ledger that holds every row it had committed:
// a child process adds rows through the data source and reports each one; it is killed with
// SIGKILL at random moments, while opening the file and while writing, and after each kill the
// file is checked with SQLite's own integrity check and against the rows reported.
#include "crashsafetyrows.h"
#include "platform/core/programpath.h"
#include "support/driveroot.h"
#include "support/integrity.h"
#include "support/reportingchild.h"

#include <QByteArray>
#include <QDate>
#include <QSet>
#include <QString>
#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>

namespace
{

using testsupport::ReportingChild;
using Clock = ReportingChild::Clock;

const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");
constexpr int kKills = 40;
constexpr qint64 kRowsPerRun = 1000000;
// Generous, for a loaded machine running the suite in parallel and for sanitizer builds; a
// writer that starts in time costs nothing of it.
constexpr auto kStartTimeout = std::chrono::seconds(30);

// What one run of the writer reported: the rows it committed, each its own line after "pronto"
// (written once the file is open), and whether a line was anything but the next row.
struct Reported {
    QSet<qint64> rows;
    qint64 inFlight = 0; // the row it may have committed without living to report it
    bool garbage = false;
};

Reported reportedBy(const QByteArrayList& lines, qint64 firstRow)
{
    Reported reported;
    reported.inFlight = firstRow;
    for (const QByteArray& line : lines) {
        if (line == "pronto")
            continue;
        bool isNumber = false;
        const qint64 row = line.toLongLong(&isNumber);
        if (!isNumber || row != reported.inFlight)
            reported.garbage = true;
        reported.rows.insert(row);
        reported.inFlight = firstRow + reported.rows.size();
    }
    return reported;
}

// What a check of the file found.
struct FileCheck {
    QString integrity;
    QSet<qint64> rows;
    QStringList tornRows; // rows whose values are not those of their number, or repeated
};

// The file as the program's next start finds it: SQLite's integrity check and every deposit row.
FileCheck checkFile(const QString& hostFile)
{
    FileCheck check;
    check.integrity = testsupport::integrityCheck(hostFile, [&](sqlite3* db) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT datavers, causalevers, importovers FROM versamenti", -1,
                           &stmt, nullptr);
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
                check.tornRows << date + QLatin1Char('|') + description + QLatin1Char('|') +
                                      text(2);
            else
                check.rows.insert(row);
        }
        sqlite3_finalize(stmt);
    });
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
        const qint64 firstRow = qint64(kill) * kRowsPerRun;
        ReportingChild writer(CRASHSAFETY_WRITER, {drive.path().toLocal8Bit(), kFile.toLocal8Bit(),
                                                   QByteArray::number(firstRow)});
        ASSERT_TRUE(writer.started());
        // Every fourth kill lands while the file is being opened, the others while rows are
        // being written.
        if (kill % 4 == 3) {
            writer.readUntil(Clock::now() + std::chrono::milliseconds(whileOpening(random)));
        } else {
            ASSERT_TRUE(writer.waitForLine("pronto", Clock::now() + kStartTimeout))
                << "the writer did not open the file";
            writer.readUntil(Clock::now() + std::chrono::milliseconds(whileWriting(random)));
        }
        ASSERT_TRUE(writer.killAndReap()) << "the writer stopped before it was killed";
        const Reported reported = reportedBy(writer.lines(), firstRow);
        ASSERT_FALSE(reported.garbage);
        committed.unite(reported.rows);
        mayHold.unite(reported.rows);
        mayHold.insert(reported.inFlight);
        if (!reported.rows.isEmpty())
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
