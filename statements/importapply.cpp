// applyImport: the plan's new movements written in one transaction, committed once the backup
// copy of the account as it was is kept.

#include "accountledgers_p.h"
#include "ledger/importbackup.h"
#include "ledger/ledgerfile.h"
#include "platform/core/fieldtext.h"
#include "platform/core/programpath.h"
#include "platform/data/sqliteconnection.h"
#include "statements/importmemory.h"
#include "statements/importplan.h"

#include <future>
#include <system_error>

namespace statements
{

namespace
{

using platform::Error;
using platform::SqliteConnection;
using platform::SqliteStatement;

// Amounts of ten thousand billion or more are refused everywhere in the program.
constexpr std::int64_t kLargestCents = 1'000'000'000'000'000;

const char* const kTables[] = {ledger::kDepositsTable, ledger::kWithdrawalsTable};
const char* const kDates[] = {ledger::kDepositsDate, ledger::kWithdrawalsDate};
const char* const kTexts[] = {ledger::kDepositsDescription, ledger::kWithdrawalsDescription};
const char* const kAmounts[] = {ledger::kDepositsAmount, ledger::kWithdrawalsAmount};

platform::Result<SqliteStatement> prepareInsert(SqliteConnection& c, int ledger)
{
    const auto q = [](const char* name) { return platform::quoteIdentifier(QLatin1String(name)); };
    return c.prepare("INSERT INTO " + q(kTables[ledger]) + " (" + q(kDates[ledger]) + ", " +
                     q(kTexts[ledger]) + ", " + q(kAmounts[ledger]) + ") VALUES (?1, ?2, ?3)");
}

// A date as the ledgers store it, yyyy-mm-dd, into the caller's buffer (a year of four digits:
// the reader gives no other).
void isoDate(const QDate& day, QByteArray& text)
{
    int y = 0, m = 0, d = 0;
    day.getDate(&y, &m, &d);
    text.resize(10);
    char* p = text.data();
    for (int i = 3; i >= 0; --i, y /= 10)
        p[i] = char('0' + y % 10);
    p[4] = p[7] = '-';
    p[5] = char('0' + m / 10);
    p[6] = char('0' + m % 10);
    p[8] = char('0' + d / 10);
    p[9] = char('0' + d % 10);
}

// Writes every movement to add, in file order; the reason of the first that cannot be written.
platform::Status insertMovements(SqliteConnection& c, const ImportPlan& plan, const QString& failed,
                                 std::vector<WrittenRow>* rows)
{
    SqliteStatement inserts[2];
    for (int l = 0; l < 2; ++l) {
        auto prepared = prepareInsert(c, l);
        if (!prepared)
            return platform::restated(prepared.error(), failed);
        inserts[l] = std::move(prepared).value();
    }
    QByteArray date, text;
    rows->reserve(std::size_t(plan.toAdd()));
    for (const PlannedMovement& m : plan.movements) {
        if (m.state != MovementState::ToAdd)
            continue;
        // The plan comes from a reader that gives only whole movements; a row that would not be
        // one is refused here too, before anything is committed.
        // Into the one buffer: the statement has run before the next movement's text is made.
        (void)utf8Of(m.description, text);
        if (!m.date.isValid() || m.date.year() < 1000 || m.date.year() > 9999 ||
            m.cents >= kLargestCents || m.cents <= -kLargestCents || platform::foldFieldText(text))
            return Error{failed + QStringLiteral(" Il movimento della riga %1 non si può "
                                                 "salvare: non è stato scritto nulla.")
                                      .arg(m.place.line),
                         QStringLiteral("movement at %1 is not whole").arg(m.place.line)};
        isoDate(m.date, date);
        SqliteStatement& s = inserts[m.ledger == ledger::Ledger::Deposits ? 0 : 1];
        platform::Status status = s.bindTextUncopied(1, date);
        if (status)
            status = s.bindTextUncopied(2, text);
        if (status)
            status = s.bindDouble(3, double(m.cents) / 100.0);
        if (status)
            status = s.run();
        if (!status)
            return platform::restated(status.error(), failed);
        rows->push_back({m.ledger, c.lastInsertRowid()});
    }
    return {};
}

// The digest of the ledgers as committed, read through a connection of its own. Started once
// the import holds the write lock, it reads the ledgers as they were before the import whenever
// it runs (nobody else can write, and the import's own rows are not committed until it is done
// with), so it runs on a thread of its own while the rows are written.
std::future<platform::Result<std::uint64_t>> committedDigest(const QString& accountFile,
                                                             const QString& failed)
{
    const auto digest = [accountFile, failed]() -> platform::Result<std::uint64_t> {
        auto read = readAccountLedgers(accountFile, QDate(), {}, {}, failed);
        if (!read)
            return read.error();
        return read.value().digest;
    };
    try {
        return std::async(std::launch::async, digest);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, digest);
    }
}

} // namespace

namespace
{

Error refusedPlan()
{
    return Error{QStringLiteral("L'estratto conto ha righe che non si possono importare: non è "
                                "stato scritto nulla."),
                 QStringLiteral("plan refused")};
}

// Nothing to write; the statement's difference is still the latest one found.
std::int64_t nothingToWrite(const QString& accountFile, const ImportPlan& plan)
{
    if (plan.closingDifference)
        (void)rememberDifference(memoryAccount(accountFile), *plan.closingDifference);
    return 0;
}

} // namespace

platform::Result<std::int64_t> applyImport(const QString& accountFile, const ImportPlan& plan,
                                           const QDateTime& now)
{
    if (plan.refused())
        return refusedPlan();
    if (plan.toAdd() == 0)
        return nothingToWrite(accountFile, plan);
    // Before any connection that may write: opening one switches the file to WAL, a write into
    // a file that is no ledger.
    if (const auto checked = ledger::checkLedgerFile(accountFile); !checked.ok())
        return checked.error;
    auto opened = SqliteConnection::open(platform::hostPath(accountFile), accountFile,
                                         SqliteConnection::OpenMode::ExistingFile);
    if (!opened)
        return opened.error();
    return applyImport(*opened.value(), plan, now);
}

platform::Result<std::int64_t> applyImport(SqliteConnection& c, const ImportPlan& plan,
                                           const QDateTime& now, std::vector<WrittenRow>* written)
{
    const QString& accountFile = c.programPath();
    const QString failed =
        QStringLiteral("Impossibile importare i movimenti nel file dei dati \"%1\".")
            .arg(accountFile);
    if (plan.refused())
        return refusedPlan();
    if (plan.toAdd() == 0)
        return nothingToWrite(accountFile, plan);
    platform::SqliteTransaction transaction(c);
    if (auto begun = transaction.begin(); !begun)
        return platform::restated(begun.error(), failed);
    // Under the write lock nobody changes the ledgers until the commit. The check that they are
    // the plan's and the backup copy each read them as they are now, on threads of their own,
    // while the rows are written; both are waited for before the commit.
    auto digest = committedDigest(accountFile, failed);
    ledger::ImportBackup backup(accountFile, now);
    std::vector<WrittenRow> rows;
    const platform::Status inserted = insertMovements(c, plan, failed, &rows);
    const auto seen = digest.get();
    if (!seen)
        return seen.error();
    if (seen.value() != plan.ledgersDigest)
        return Error{QStringLiteral("I movimenti del conto sono cambiati dopo la lettura "
                                    "dell'estratto conto: non è stato scritto nulla. Leggere di "
                                    "nuovo l'estratto conto."),
                     QStringLiteral("ledger digest differs from the plan's")};
    if (!inserted)
        return inserted.error();
    if (auto kept = backup.keep(); !kept)
        return kept.error();
    if (auto committed = transaction.commit(); !committed)
        return platform::restated(committed.error(), failed);
    if (written)
        *written = std::move(rows);
    // The next statement's agreement rests on it; the movements are written whether or not the
    // memory takes it (a memory mended by hand is left as it is).
    if (plan.closingDifference)
        (void)rememberDifference(memoryAccount(accountFile), *plan.closingDifference);
    return plan.toAdd();
}

} // namespace statements
