#include "statements/statementimport.h"

#include "ledger/accounttable.h"
#include "ledger/importbackup.h"
#include "ledger/schema.h"
#include "platform/core/fieldtext.h"
#include "statements/ofxreader.h"

namespace statements
{

namespace
{

// The records of a statement in file order, from the streaming CSV/QIF reader or from an OFX
// statement read whole.
struct RecordSource {
    std::unique_ptr<StatementReader> reader;
    QVector<StatementRecord> records;
    qsizetype nextRecord = 0;
    bool ledgerColumn = false;
    char decimalMark = '.';
    DateForm dateForm = DateForm::Auto;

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

platform::Result<RecordSource> openSource(const QString& accountFile, const QString& hostFile,
                                          const StatementImport& options)
{
    RecordSource source;
    if (options.format == StatementReader::Format::Ofx) {
        auto read = readOfxStatement(hostFile, ledger::accountNumber(accountFile));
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
    source.decimalMark = options.decimalMark.value_or(
        options.format == StatementReader::Format::Csv && source.reader->separator() != ',' ? ','
                                                                                            : '.');
    return source;
}

// The row a record gives (its description folded), or the reason its line fails. The record's
// description changes place with the text the row held: buffers go round, none is made.
std::optional<QString> readRow(StatementRecord& record, const RecordSource& source,
                               ledger::ImportRow* row)
{
    QString why;
    if (!readDate(record.date, source.dateForm, &row->isoDate, &why))
        return why;
    const auto amount = readAmount(record.amount, source.decimalMark, &why);
    if (!amount)
        return why;
    if (const auto refused = platform::foldFieldText(record.description)) {
        return QStringLiteral("la descrizione contiene un carattere di controllo "
                              "(%1), che non si può salvare")
            .arg(platform::characterCode(*refused));
    }
    row->line = record.line;
    std::swap(row->description, record.description);
    row->cents = *amount;
    return std::nullopt;
}

// The ledger of the row, by the file's ledger column or the options; *other when the column
// gives it to the ledger not chosen. The reason when the column names no ledger.
std::optional<QString> chooseLedger(const StatementRecord& record, const RecordSource& source,
                                    const StatementImport& options, ledger::ImportRow* row,
                                    bool* other)
{
    const ledger::Ledger chosen = options.target == StatementImport::Target::Withdrawals
                                      ? ledger::Ledger::Withdrawals
                                      : ledger::Ledger::Deposits;
    ledger::Ledger ledger = chosen;
    if (source.ledgerColumn) {
        const QByteArray named = record.ledger.trimmed().toLower();
        if (named == ledger::kDepositsTable)
            ledger = ledger::Ledger::Deposits;
        else if (named == ledger::kWithdrawalsTable)
            ledger = ledger::Ledger::Withdrawals;
        else
            return QStringLiteral("registro «%1» sconosciuto: versamenti o prelievi")
                .arg(QString::fromUtf8(record.ledger));
        *other = options.target != StatementImport::Target::Auto && ledger != chosen;
    } else if (options.target == StatementImport::Target::Auto && row->cents && *row->cents < 0) {
        ledger = ledger::Ledger::Withdrawals;
        row->cents = -*row->cents;
    }
    row->ledger = ledger;
    return std::nullopt;
}

void keepFailure(StatementReport* report, std::int64_t line, const QString& reason)
{
    if (report->errors.size() < StatementReport::kMaxErrorsKept)
        report->errors.push_back({line, reason});
    ++report->errorCount;
}

// Rows read and not yet handed to the import: handed over a few at a time, so that the import
// asks for their lookups together (LedgerImport::add), and always before a line's failure is
// kept, so that the import sees exactly the rows before the first bad line. The rows are kept
// from batch to batch with the buffers of their texts.
class RowBatch
{
public:
    explicit RowBatch(ledger::LedgerImport& import) : import_(import), rows_(kRows) {}

    // The row to read the next record into; it joins the batch with add().
    ledger::ImportRow& next() { return rows_[count_]; }

    platform::Status add() { return ++count_ < kRows ? platform::Status{} : flush(); }

    platform::Status flush()
    {
        platform::Status added = import_.add(std::span(rows_).first(count_));
        count_ = 0;
        return added;
    }

private:
    static constexpr size_t kRows = 64;
    ledger::LedgerImport& import_;
    std::vector<ledger::ImportRow> rows_;
    size_t count_ = 0;
};

// Reads every record, staging its row in the import until the first line that fails.
platform::Status stageRecords(RecordSource& source, const StatementImport& options,
                              ledger::LedgerImport& import, StatementReport* report)
{
    StatementRecord record;
    std::optional<LineError> error;
    RowBatch batch(import);
    const auto fail = [&](std::int64_t line, const QString& reason) {
        platform::Status handed = report->errorCount == 0 ? batch.flush() : platform::Status{};
        keepFailure(report, line, reason);
        return handed;
    };
    while (source.next(&record, &error)) {
        if (error) {
            if (auto handed = fail(error->line, error->reason); !handed)
                return handed;
            continue;
        }
        ledger::ImportRow& row = batch.next();
        bool other = false;
        std::optional<QString> failure = readRow(record, source, &row);
        if (!failure)
            failure = chooseLedger(record, source, options, &row, &other);
        if (failure) {
            if (auto handed = fail(record.line, *failure); !handed)
                return handed;
            continue;
        }
        if (other) {
            ++report->otherLedger;
            continue;
        }
        // After the first bad line nothing more is staged: all that is left is to report.
        if (report->errorCount > 0)
            continue;
        if (auto added = batch.add(); !added)
            return added;
    }
    return report->errorCount == 0 ? batch.flush() : platform::Status{};
}

} // namespace

platform::Result<StatementReport> importStatement(const QString& accountFile,
                                                  const QString& hostFile,
                                                  const StatementImport& options,
                                                  const QDateTime& now, const ShownRow& shown)
{
    auto opened = openSource(accountFile, hostFile, options);
    if (!opened)
        return opened.error();
    auto import = ledger::LedgerImport::open(accountFile,
                                             {QString::fromLatin1(ledger::kDepositsTable),
                                              QString::fromLatin1(ledger::kWithdrawalsTable)},
                                             options.apply);
    if (!import)
        return import.error();
    import.value()->setShown(shown);
    // Taken on a thread of its own while the rows are read and written (ledger/importbackup.h); the
    // import's write lock, held from its open, is let go only after the copy is done with.
    std::optional<ledger::ImportBackup> backup;
    if (options.apply)
        backup.emplace(accountFile, now);

    StatementReport report;
    if (auto staged = stageRecords(opened.value(), options, *import.value(), &report); !staged)
        return staged.error();
    if (report.errorCount > 0)
        return report;

    if (backup) {
        auto copied = backup->keep();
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

} // namespace statements
