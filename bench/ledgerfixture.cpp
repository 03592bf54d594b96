/*
 * Generates SQLite account files of a chosen size and hands out their program paths. ledgerFile
 * maps drive C to a temporary folder at its first call and remembers each file by row count and
 * date order, so a repeated request gets the same file, with whatever was written to it since. A
 * new request goes through createLedgerFile, which makes the tables and has fillLedger insert both
 * ledgers in one transaction. Fixed seeds make the generated rows the same in every run. Errors
 * travel up as a Status as far as ledgerFile, which prints them and aborts.
 */
#include "ledgerfixture.h"

#include "ledger/schema.h"
#include "platform/core/programpath.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <sqlite3.h>
#include <utility>

namespace bench
{

namespace
{

// Call it right after the failing call, since sqlite3_errmsg describes the connection's latest
// one. The text is copied, so it outlives the connection.
platform::Error failure(sqlite3* db, const char* what)
{
    return platform::Error{QStringLiteral("Impossibile creare il file di prova."),
                           QString::fromUtf8(what) + QStringLiteral(": ") +
                               QString::fromUtf8(db ? sqlite3_errmsg(db) : "no connection")};
}

// Owns the connection and statements of one generation run.
struct Generator {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    // The statement goes first: sqlite3_close refuses while one is still open. Both calls accept
    // null, so any early return is covered.
    ~Generator()
    {
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
};

platform::Status fillLedger(Generator& g, const char* table, int rows, unsigned seed,
                            LedgerDates dates)
{
    sqlite3_finalize(g.insert);
    // Cleared so that the destructor cannot finalize the previous ledger's statement again.
    g.insert = nullptr;
    // A table name cannot be bound as a parameter, so it is joined into the text.
    const QByteArray sql = QByteArray("INSERT INTO \"") + table + "\" VALUES (?1, ?2, ?3)";
    if (sqlite3_prepare_v2(g.db, sql.constData(), -1, &g.insert, nullptr) != SQLITE_OK)
        return failure(g.db, "prepare");
    static const char* const kWords[] = {"Stipendio",
                                         "Affitto",
                                         "Spesa supermercato",
                                         "Bolletta luce",
                                         "Rimborso spese mediche",
                                         "Regalo",
                                         "AZIONE AIUTO",
                                         "Assicurazione automobile"};
    const qint64 firstDay = QDate(1995, 1, 1).toJulianDay();
    unsigned state = seed;
    char date[11];
    char text[64];
    for (int i = 0; i < rows; ++i) {
        // Relies on unsigned wraparound. One step per row in either date mode, so descriptions and
        // amounts are the same in both.
        state = state * 1664525u + 1013904223u;
        // In order, row 999,999 of 1,000,000 gives 10,999,989,000 / 1,000,000 = day 10,999; the
        // product needs 64 bits.
        const qint64 offset = dates == LedgerDates::InOrder ? qint64(i) * 11000 / std::max(rows, 1)
                                                            : qint64(state % 11000u);
        const QDate day = QDate::fromJulianDay(firstDay + offset);
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", day.year(), day.month(), day.day());
        // The longest text has 29 characters. It must stay under 64, because snprintf returns the
        // untruncated length and that is what gets bound.
        const int textLength = std::snprintf(text, sizeof text, "%s %d", kWords[(state >> 8) % 8],
                                             int((state >> 4) % 10000u));
        // Whole cents from 0.00 to 4999.99: 123456 becomes 1234.56.
        const double amount = double((state >> 3) % 500000u) / 100.0;
        // SQLITE_STATIC makes no copy, so both buffers must stay unchanged until the step below.
        if (sqlite3_bind_text(g.insert, 1, date, 10, SQLITE_STATIC) != SQLITE_OK ||
            sqlite3_bind_text(g.insert, 2, text, textLength, SQLITE_STATIC) != SQLITE_OK ||
            sqlite3_bind_double(g.insert, 3, amount) != SQLITE_OK)
            return failure(g.db, "bind");
        if (sqlite3_step(g.insert) != SQLITE_DONE)
            return failure(g.db, "step");
        // Without the reset, the next row's binds would fail.
        sqlite3_reset(g.insert);
    }
    return {};
}

platform::Status exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return failure(db, sql);
    return {};
}

} // namespace

platform::Status createLedgerFile(const QString& programPath, int rowsPerLedger, LedgerDates dates)
{
    const QString host = platform::hostPath(programPath);
    // SQLite would open an existing file and the rows would be added to it.
    if (QFileInfo::exists(host))
        return platform::Error{QStringLiteral("Il file di prova esiste già."), host};
    Generator g;
    if (sqlite3_open_v2(host.toUtf8().constData(), &g.db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return failure(g.db, "open");
    // No journal while generating: a failed run leaves a file nobody uses.
    for (const char* sql :
         {"PRAGMA journal_mode=OFF", "PRAGMA synchronous=OFF", ledger::kAccountSchema, "BEGIN"}) {
        if (auto status = exec(g.db, sql); !status)
            return status;
    }
    if (auto status = fillLedger(g, ledger::kDepositsTable, rowsPerLedger, 17u, dates); !status)
        return status;
    // A different seed, so the two ledgers do not hold the same rows.
    if (auto status = fillLedger(g, ledger::kWithdrawalsTable, rowsPerLedger, 4711u, dates);
        !status)
        return status;
    for (const char* sql : {"COMMIT", "PRAGMA journal_mode=WAL"}) {
        // WAL can only be set once the transaction is committed; the file then keeps that mode for
        // later connections.
        if (auto status = exec(g.db, sql); !status)
            return status;
    }
    return {};
}

QString ledgerFile(int rowsPerLedger, LedgerDates dates)
{
    static std::unique_ptr<QTemporaryDir> drive;
    static QHash<std::pair<int, int>, QString> files;
    if (!drive) {
        drive = std::make_unique<QTemporaryDir>();
        platform::setDriveRoot(QLatin1Char('C'), drive->path());
        QDir(drive->path()).mkpath(QStringLiteral("Quilvarasto"));
    }
    const std::pair<int, int> key(rowsPerLedger, int(dates));
    const auto it = files.constFind(key);
    if (it != files.constEnd())
        return *it;
    // Names must differ for each key, or createLedgerFile refuses the second: righe1000.mdb and
    // righe1000ordine.mdb.
    const QString path =
        QStringLiteral("C:\\Quilvarasto\\righe%1%2.mdb")
            .arg(rowsPerLedger)
            .arg(dates == LedgerDates::InOrder ? QStringLiteral("ordine") : QString());
    const auto status = createLedgerFile(path, rowsPerLedger, dates);
    if (!status) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(status.error().userMessage),
                     qPrintable(status.error().detail));
        std::abort();
    }
    files.insert(key, path);
    return path;
}

} // namespace bench
