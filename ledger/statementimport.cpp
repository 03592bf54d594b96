/*
 * Reads a bank statement in CSV, QIF or OFX form and turns its records into rows for an account's
 * deposits and withdrawals. RecordSource hides whether records come one at a time from a reader or
 * from a list already loaded, and carries the date form, decimal mark and ledger column that go
 * with them. The import checks each record, notes the bad lines in a report and stages the good
 * ones. One bad line is enough for nothing to be finished, and a real import copies the account
 * before it is completed.
 */
#include "ledger/statementimport.h"

#include "ledger/accountbackups.h"
#include "ledger/accounttable.h"
#include "ledger/ofxreader.h"
#include "ledger/schema.h"
#include "platform/core/fieldtext.h"

namespace ledger
{

namespace
{

// The records of a statement in file order, from the streaming CSV/QIF reader or from an OFX
// statement read whole.
struct RecordSource {
    // Set for CSV and QIF only; when it is null, next() serves the records list instead.
    std::unique_ptr<StatementReader> reader;
    QVector<StatementRecord> records;
    qsizetype nextRecord = 0;
    bool ledgerColumn = false;
    char decimalMark = '.';
    DateForm dateForm = DateForm::Auto;

    // Returns false at the end of the statement. True with error set means a line that could not
    // be read, so the caller must look at error before using record.
    bool next(StatementRecord* record, std::optional<LineError>* error)
    {
        if (reader)
            return reader->next(record, error);
        if (nextRecord >= records.size())
            return false;
        *error = std::nullopt;
        *record = records[nextRecord++];
        return true;
    }
};

// An OFX statement ignores the date form and decimal mark of the options: its dates are year,
// month, day, its mark stays the point, and each record names its ledger.
platform::Result<RecordSource> openSource(const QString& accountFile, const QString& hostFile,
                                          const StatementImport& options)
{
    RecordSource source;
    if (options.format == StatementReader::Format::Ofx) {
        auto read = readOfxStatement(hostFile, accountNumber(accountFile));
        if (!read)
            return read.error();
        source.records = std::move(read.value());
        source.ledgerColumn = true;
        source.dateForm = DateForm::YearMonthDay;
        return source;
    }
    auto opened = StatementReader::open(hostFile, options.format, options.separator);
    if (!opened)
        return opened.error();
    source.reader = std::move(opened.value());
    source.ledgerColumn = source.reader->hasLedgerColumn();
    source.dateForm = options.dateForm;
    // A mark given in the options wins. Otherwise a CSV separated by semicolons is read with a
    // decimal comma, while a comma-separated one, or a QIF, takes the point.
    source.decimalMark = options.decimalMark.value_or(
        options.format == StatementReader::Format::Csv && source.reader->separator() != ',' ? ','
                                                                                            : '.');
    return source;
}

} // namespace

// With options.apply false the same checks and staging run and the counts come back, but no backup
// is made and written stays false. Bad lines are returned inside a successful report; an error
// result means the import itself could not go on.
platform::Result<StatementReport> importStatement(const QString& accountFile,
                                                  const QString& hostFile,
                                                  const StatementImport& options,
                                                  const QDateTime& now, const ShownRow& shown)
{
    auto opened = openSource(accountFile, hostFile, options);
    if (!opened)
        return opened.error();
    RecordSource& reader = opened.value();
    const char decimalMark = reader.decimalMark;

    auto import = ledger::LedgerImport::open(
        accountFile, {QString::fromLatin1(kDepositsTable), QString::fromLatin1(kWithdrawalsTable)},
        options.apply);
    if (!import)
        return import.error();
    import.value()->setShown(shown);

    StatementReport report;
    // Only the first kMaxErrorsKept reasons are kept, but errorCount goes on counting, so it can
    // exceed the size of errors.
    auto fail = [&](std::int64_t line, const QString& reason) {
        if (report.errors.size() < StatementReport::kMaxErrorsKept)
            report.errors.push_back({line, reason});
        ++report.errorCount;
    };
    StatementRecord record;
    std::optional<LineError> error;
    while (reader.next(&record, &error)) {
        if (error) {
            fail(error->line, error->reason);
            continue;
        }
        QString why;
        const auto date = readDate(record.date, reader.dateForm, &why);
        if (!date) {
            fail(record.line, why);
            continue;
        }
        const auto amount = readAmount(record.amount, decimalMark, &why);
        if (!amount) {
            fail(record.line, why);
            continue;
        }
        // The value returned is the character that cannot be stored; an empty one lets the
        // description through.
        if (const auto refused = platform::foldFieldText(record.description)) {
            fail(record.line, QStringLiteral("la descrizione contiene un carattere di controllo "
                                             "(%1), che non si può salvare")
                                  .arg(platform::characterCode(*refused)));
            continue;
        }
        ledger::ImportRow row;
        row.line = record.line;
        row.isoDate = *date;
        row.description = record.description;
        row.cents = *amount;
        const Ledger chosen = options.target == StatementImport::Target::Withdrawals
                                  ? Ledger::Withdrawals
                                  : Ledger::Deposits;
        // Auto starts from deposits here, and the ledger column or the amount's sign may then
        // change it.
        Ledger ledger = chosen;
        if (reader.ledgerColumn) {
            const QByteArray named = record.ledger.trimmed().toLower();
            if (named == kDepositsTable)
                ledger = Ledger::Deposits;
            else if (named == kWithdrawalsTable)
                ledger = Ledger::Withdrawals;
            else {
                // An unknown ledger name is an error even when the options fix the target, since
                // the line cannot be assigned to either side.
                fail(record.line, QStringLiteral("registro «%1» sconosciuto: versamenti o prelievi")
                                      .arg(QString::fromUtf8(record.ledger)));
                continue;
            }
            if (options.target != StatementImport::Target::Auto && ledger != chosen) {
                // A line of the ledger not asked for is counted and passed over, not treated as an
                // error.
                ++report.otherLedger;
                continue;
            }
        } else if (options.target == StatementImport::Target::Auto && row.cents && *row.cents < 0) {
            // Without a ledger column the sign decides: -1250 cents becomes a withdrawal of 1250,
            // while 1250 stays a deposit. With a fixed target the sign is left as read.
            ledger = Ledger::Withdrawals;
            row.cents = -*row.cents;
        }
        row.ledger = ledger;
        // After the first bad line nothing more is staged: all that is left is to report.
        if (report.errorCount > 0)
            continue;
        if (auto added = import.value()->add(row); !added)
            return added.error();
    }
    // Returns before the backup and finish(), so the report has its errors but no counts.
    if (report.errorCount > 0)
        return report;

    if (options.apply) {
        // The copy comes before finish(), and a failed copy stops the import there.
        auto copied = ledger::backupAccount(accountFile, now);
        if (!copied)
            return copied.error();
    }
    auto finished = import.value()->finish(options.apply);
    if (!finished)
        return finished.error();
    report.counts = finished.value();
    report.written = options.apply;
    return report;
}

} // namespace ledger
