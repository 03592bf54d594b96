// The statement reader on any bytes, as CSV and as QIF: it ends, every line it refuses has a
// number and an Italian reason, and the records come in file order. Then an export and a read
// back: the input's parts between 0x01 bytes become the descriptions of ledger rows (with a date
// and an amount made from their bytes), the ledgers are exported as CSV and as QIF and read again,
// and every row comes back as it was written (in QIF a line end inside a description as a blank, as
// the export promises).
#include "fuzzsupport.h"
#include "statements/importtext.h"
#include "ledger/ledgerexport.h"
#include "ledger/schema.h"
#include "statements/statementreader.h"
#include "platform/core/programpath.h"
#include "platform/data/sqliteconnection.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

using Format = statements::StatementReader::Format;

// Set once in LLVMFuzzerInitialize and kept for the whole run; hostFile needs it in place.
QTemporaryDir* folder = nullptr;
// A Windows path that hostPath resolves inside folder, because LLVMFuzzerInitialize maps drive C
// there.
const QString kAccount = QStringLiteral("C:\\Quilvarasto\\04827.mdb");

QString hostFile(const char* name)
{
    return folder->filePath(QString::fromLatin1(name));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // The same file names serve every input, so the file is truncated: the tail of a longer
    // earlier input would otherwise be read too. A short write also counts as a failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fuzzsupport::broken("the fuzz file could not be written", path);
}

// Reads the whole file, checking what any file may rely on; the records, errors included.
QVector<statements::StatementRecord> readAll(const QString& path, Format format,
                                         std::optional<char> separator, bool* anyError,
                                         const QString& input)
{
    QVector<statements::StatementRecord> records;
    auto opened = statements::StatementReader::open(path, format, separator);
    // A refused file gives no records and leaves anyError alone; roundTrip still notices, since it
    // expects at least one row.
    if (!opened) {
        if (opened.error().userMessage.isEmpty())
            fuzzsupport::broken("a refused file without a message", input);
        return records;
    }
    statements::StatementRecord record;
    std::optional<statements::LineError> error;
    std::int64_t last = 0;
    while (opened.value()->next(&record, &error)) {
        const std::int64_t line = error ? error->line : record.line;
        // Line numbers may repeat but not go back, so two records on one line pass.
        if (line < 1 || line < last)
            fuzzsupport::broken("a record out of file order", input);
        last = line;
        // A refused line only raises anyError and adds nothing to the records.
        if (error) {
            if (error->reason.isEmpty())
                fuzzsupport::broken("a refused line without a reason", input);
            *anyError = true;
        } else {
            records.push_back(record);
        }
    }
    return records;
}

// The table a row goes to depends on withdrawal alone; cents may be negative in either table.
struct Row {
    QByteArray isoDate;
    QByteArray description;
    std::int64_t cents = 0;
    bool withdrawal = false;
};

// Up to sixteen rows out of the input's parts, each with the date and amount of its bytes.
QVector<Row> rowsOf(const QByteArray& input)
{
    QVector<Row> rows;
    // Even an empty input splits into one empty part, so there is always at least one row.
    for (const QByteArray& part : input.split('\x01')) {
        if (rows.size() == 16)
            break;
        // An FNV-1a hash of the part, so the same input makes the same rows at each run. An empty
        // part keeps the starting value 2166136261, which gives 1919-11-19, -833863740 cents and a
        // withdrawal.
        quint32 seed = 2166136261u;
        for (const char c : part)
            seed = (seed ^ quint8(c)) * 16777619u;
        Row row;
        // Going through QString replaces bad UTF-8 sequences before the row is stored, so the
        // description compared later is valid text.
        row.description = QString::fromUtf8(part).toUtf8();
        // The remainder is at most 72999 days, which keeps dates between 1900-01-01 and
        // 2099-11-12.
        row.isoDate = QDate(1900, 1, 1).addDays(seed % 73000).toString(Qt::ISODate).toUtf8();
        // The remainder runs from 0 to 2000000000, so cents lie between -1000000000 and
        // 1000000000; widening before the subtraction keeps it from wrapping in unsigned
        // arithmetic.
        row.cents = std::int64_t(seed % 2000000001u) - 1000000000;
        row.withdrawal = (seed >> 7) & 1;
        rows.push_back(row);
    }
    return rows;
}

void fillLedgers(const QVector<Row>& rows, const QString& input)
{
    // Removes the previous input's account, so that its rows are not counted in this export.
    QFile::remove(platform::hostPath(kAccount));
    auto opened = platform::SqliteConnection::open(platform::hostPath(kAccount), kAccount,
                                                   platform::SqliteConnection::OpenMode::CreateNew);
    if (!opened || !opened.value()->execScript(ledger::kAccountSchema))
        fuzzsupport::broken("the account file could not be made", input);
    // One transaction for all the rows spares SQLite a commit to disk for each insert.
    if (!opened.value()->execScript("BEGIN"))
        fuzzsupport::broken("the account file could not be written", input);
    for (const Row& row : rows) {
        const QByteArray sql =
            QByteArray("INSERT INTO ") +
            (row.withdrawal ? ledger::kWithdrawalsTable : ledger::kDepositsTable) +
            " VALUES (?1, ?2, ?3)";
        auto statement = opened.value()->prepare(sql);
        // The amount is stored as a double, cents over 100, so the export and the read back must
        // round to the same cent.
        if (!statement || !statement.value().bindText(1, row.isoDate) ||
            !statement.value().bindText(2, row.description) ||
            !statement.value().bindDouble(3, double(row.cents) / 100.0) ||
            !statement.value().step())
            fuzzsupport::broken("a row could not be written", input);
    }
    if (!opened.value()->execScript("COMMIT"))
        fuzzsupport::broken("the rows could not be committed", input);
}

// The rows in the order the export writes them: the deposits, then the withdrawals.
QVector<Row> exportOrder(const QVector<Row>& rows)
{
    // Rows keep their input order within each table: withdrawal A, deposit B, withdrawal C come
    // out as B, A, C.
    QVector<Row> ordered;
    for (const bool withdrawal : {false, true}) {
        for (const Row& row : rows) {
            if (row.withdrawal == withdrawal)
                ordered.push_back(row);
        }
    }
    return ordered;
}

void roundTrip(const QVector<Row>& rows, ledger::LedgerExport::Format format, bool iso,
               const QString& input)
{
    ledger::LedgerExport request;
    request.tables = {{QString::fromLatin1(ledger::kDepositsTable),
                       QString::fromLatin1(ledger::kDepositsTable), false},
                      {QString::fromLatin1(ledger::kWithdrawalsTable),
                       QString::fromLatin1(ledger::kWithdrawalsTable), true}};
    request.format = format;
    request.iso = iso;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    auto exported = ledger::exportLedger(kAccount, request, out);
    // Counts the rows of both tables together, so a table left out of the export shows here.
    if (!exported || exported.value().rows != rows.size())
        fuzzsupport::broken("the export failed or lost rows", input);
    const QString path = hostFile("estratto");
    writeFile(path, out.data());

    const bool csv = format == ledger::LedgerExport::Format::Csv;
    bool anyError = false;
    const auto records =
        readAll(path, csv ? Format::Csv : Format::Qif, std::nullopt, &anyError, input);
    // Equal sizes also make it sound to index expected by the record's position below.
    if (anyError || records.size() != rows.size())
        fuzzsupport::broken("an exported file does not read back whole", input);
    const QVector<Row> expected = exportOrder(rows);
    for (qsizetype i = 0; i < records.size(); ++i) {
        const Row& row = expected[i];
        QByteArray description = row.description;
        // Each character is replaced by itself, so "\r\n" becomes two blanks, not one.
        if (!csv)
            description.replace('\n', ' ').replace('\r', ' ');
        QString why;
        const auto date = statements::readDate(records[i].date, statements::DateForm::Auto, &why);
        // Only the CSV export without iso writes a decimal comma; the iso one and QIF use a point.
        const auto amount = statements::readAmount(records[i].amount, csv && !iso ? ',' : '.', &why);
        // QIF records are not checked for a table, only for the sign: a withdrawal of 500 cents
        // must read back as -500, and one of -500 as 500. CSV keeps the sign and names the table.
        const std::int64_t cents = csv || !row.withdrawal ? row.cents : -row.cents;
        // The amount is optional at two levels, and both must be filled before the cents are
        // compared.
        if (!date || *date != row.isoDate || !amount || !*amount || **amount != cents ||
            records[i].description != description ||
            (csv && records[i].ledger !=
                        (row.withdrawal ? ledger::kWithdrawalsTable : ledger::kDepositsTable)))
            fuzzsupport::broken("a row read back is not the row exported", input);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useItalianLocale();
    // The folder must exist before its path becomes the drive's root, and mkpath then makes the
    // directory that kAccount lies in.
    folder = new QTemporaryDir;
    platform::setDriveRoot(QLatin1Char('C'), folder->path());
    QDir(folder->path()).mkpath(QStringLiteral("Quilvarasto"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString input = fuzzsupport::text(data, size);
    const QString path = hostFile("ingresso");
    writeFile(path, bytes);
    bool anyError = false;
    // The records and anyError are ignored, as arbitrary bytes may well be refused; what matters
    // here are the checks inside readAll.
    readAll(path, Format::Csv, std::nullopt, &anyError, input);
    readAll(path, Format::Qif, std::nullopt, &anyError, input);

    const QVector<Row> rows = rowsOf(bytes);
    // Filled once for the three exports below, which all read the same account.
    fillLedgers(rows, input);
    roundTrip(rows, ledger::LedgerExport::Format::Csv, false, input);
    roundTrip(rows, ledger::LedgerExport::Format::Csv, true, input);
    roundTrip(rows, ledger::LedgerExport::Format::Qif, false, input);
    return 0;
}
