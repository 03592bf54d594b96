// The writer the undo crash-safety test kills: makes four changes to the deposits of one account
// file through the data source (an edited row, a new row, 2,000 rows deleted at once, another
// edited row), each recorded in a change history as the window records them, then takes them
// back and writes them again through that history, without end.
//
//   undocrashsafety_writer <host folder of drive C> <program path of the file> <run number>
//
// Prints "stato <digest>" for the file before the changes and after each of them, "pronto", and
// then "annullata" or "ripetuta" once each undo or redo has returned, i.e. once its transaction
// is committed: it undoes down to the first change, redoes up to the last, and so on. Runs until
// killed; exits 2 on any failure, after printing it on standard error.
#include "platform/core/programpath.h"
#include "platform/data/changehistory.h"
#include "platform/data/datasource.h"
#include "support/reportline.h"
#include "undocrashsafety.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <sqlite3.h>
#include <unistd.h>

namespace
{

// Enough rows that taking back a deletion of a tenth of them is a transaction of some length.
constexpr int kRows = 20000;

int fail(const QString& what)
{
    std::fprintf(stderr, "undocrashsafety_writer: %s\n", what.toUtf8().constData());
    return 2;
}

// The file's ledger back to kRows rows, should earlier runs have left it with fewer (a run
// killed with its deletion in place) or none (the first run).
bool topUp(sqlite3* db)
{
    const QByteArray sql =
        "WITH RECURSIVE n(i) AS (SELECT (SELECT count(*) FROM versamenti) UNION ALL "
        "SELECT i + 1 FROM n WHERE i + 1 < " +
        QByteArray::number(kRows) +
        ") INSERT INTO versamenti (datavers, causalevers, importovers) "
        "SELECT date('2001-01-01', '+' || (i % 3000) || ' days'), 'riga ' || i, i + 0.25 "
        "FROM n WHERE i < " +
        QByteArray::number(kRows);
    return sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return fail(QStringLiteral("usage: undocrashsafety_writer <drive C folder> <file> <run>"));
    platform::setDriveRoot(QLatin1Char('C'), QString::fromLocal8Bit(argv[1]));
    const QString file = QString::fromLocal8Bit(argv[2]);
    const QByteArray run = argv[3];

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(platform::hostPath(file).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK)
        return fail(QStringLiteral("cannot open the file"));
    sqlite3_busy_timeout(db, 5000);
    if (!topUp(db))
        return fail(QString::fromUtf8(sqlite3_errmsg(db)));
    const auto reportState = [db] {
        const QByteArray digest = undocrashsafety::depositsDigest(db);
        return !digest.isEmpty() && testsupport::reportLine("stato " + digest);
    };

    platform::DataSource deposits;
    platform::ChangeHistory history;
    deposits.setDatabaseName(file);
    deposits.setRecordSource(QStringLiteral("versamenti"));
    deposits.setChangeListener(
        [&history](platform::RecordChange&& change) { history.record(std::move(change)); });
    if (const auto status = deposits.refresh(); !status)
        return fail(status.error().detail);
    platform::RecordSet& set = *deposits.recordset();
    if (!reportState())
        return fail(QStringLiteral("cannot report the state"));

    const QString edited = QStringLiteral("modifica %1").arg(QString::fromLatin1(run));
    std::vector<int> tenth;
    for (int row = 0; row < set.recordCount(); row += 10)
        tenth.push_back(row);
    const std::function<platform::Status()> changes[] = {
        [&] {
            return set.updateRecord(5, {QDate(2002, 3, 13), edited, 15.49});
        },
        [&] {
            auto added = set.addRecord({QDate(2002, 3, 14), edited, 1500.0});
            return added ? platform::Status() : platform::Status(added.error());
        },
        [&] { return set.deleteRecords(tenth); },
        [&] {
            return set.updateRecord(0, {QDate(2002, 3, 15), edited, -0.01});
        },
    };
    for (const auto& change : changes) {
        if (const auto status = change(); !status)
            return fail(status.error().detail);
        if (!reportState())
            return fail(QStringLiteral("cannot report the state"));
    }
    sqlite3_close(db);
    if (!testsupport::reportLine("pronto"))
        return fail(QStringLiteral("standard output closed"));

    for (bool undoing = true;; undoing = !undoing) {
        while (undoing ? history.canUndo() : history.canRedo()) {
            const auto status = undoing ? history.undo(set) : history.redo(set);
            if (!status)
                return fail(status.error().detail);
            if (!testsupport::reportLine(undoing ? "annullata" : "ripetuta"))
                return fail(QStringLiteral("standard output closed"));
        }
    }
}
