/*
 * Exports an account's ledgers as CSV records or QIF movements, to a device or to a file. One
 * read-only connection serves the whole export: the request is first turned into a fixed form
 * (separator, decimal mark, extra columns), then each table is selected and stepped row by row.
 * Each row's fields go into a shared Writer, which passes them on in large blocks. A refused write
 * therefore shows up at the end of a record or at the last flush, and stops the export there. The
 * file variant runs the same export through a device of its own and puts the file in place only
 * after everything succeeded.
 */
#include "ledger/ledgerexport.h"

#include "ledgertable_p.h"
#include "platform/core/csvcell.h"
#include "platform/core/newfile.h"
#include "platform/core/programpath.h"
#include "platform/data/sqliteconnection.h"

#include <QIODevice>
#include <cmath>
#include <optional>

namespace ledger
{

using namespace platform;

namespace
{

constexpr qsizetype kFlushAt = 1 << 20;

// The output in one growing block, handed to the device whenever it passes a megabyte.
class Writer
{
public:
    // The 4096 bytes above the flush mark leave room for the record that crosses it, since the
    // size is checked only at a record's end.
    explicit Writer(QIODevice& out) : out_(out) { buffer_.reserve(kFlushAt + 4096); }

    void put(char c) { buffer_.append(c); }
    void put(const char* text, qsizetype n) { buffer_.append(text, n); }
    void put(const char* text) { buffer_.append(text); }
    // True also when nothing had to be written yet; false only when a flush was due and failed.
    bool endRecord(const char* end)
    {
        buffer_.append(end);
        return buffer_.size() < kFlushAt || flush();
    }
    // An empty buffer succeeds without touching the device, and a short write counts as a failure.
    // The buffer is emptied either way, so after a false the block cannot be written again and the
    // caller must stop.
    bool flush()
    {
        const bool ok = buffer_.isEmpty() || out_.write(buffer_) == buffer_.size();
        buffer_.clear();
        return ok;
    }

private:
    QIODevice& out_;
    QByteArray buffer_;
};

// A CSV text field, quoted when it holds the separator, a quote or a line end, and when it
// starts as a spreadsheet formula would: then an apostrophe goes before it (csvcell.h).
void putCsvText(Writer& w, const char* text, int n, char separator)
{
    const bool apostrophe = csvCellNeedsApostrophe(QByteArrayView(text, n));
    // An apostrophe already forces the quotes, so the scan below is skipped; otherwise it ends at
    // the first character that needs them.
    bool quote = apostrophe;
    for (int i = 0; i < n && !quote; ++i)
        quote = text[i] == separator || text[i] == '"' || text[i] == '\n' || text[i] == '\r';
    if (!quote) {
        w.put(text, n);
        return;
    }
    w.put('"');
    if (apostrophe)
        w.put('\'');
    for (int i = 0; i < n; ++i) {
        // A quote inside a quoted field is doubled: a"b goes out as "a""b".
        if (text[i] == '"')
            w.put('"');
        w.put(text[i]);
    }
    w.put('"');
}

// A QIF line holds no line end: one inside a description becomes a blank.
void putQifText(Writer& w, const char* text, int n)
{
    // Each line-end character is replaced by itself, so a CR LF pair becomes two blanks.
    for (int i = 0; i < n; ++i)
        w.put(text[i] == '\n' || text[i] == '\r' ? ' ' : text[i]);
}

// Checks the shape only, not the calendar: 2024-99-99 passes. The length is tested first, so the
// fixed positions read after it are within the text.
bool isIsoDate(const char* t, int n)
{
    if (n != 10 || t[4] != '-' || t[7] != '-')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (t[i] < '0' || t[i] > '9')
            return false;
    }
    return true;
}

void putDate(Writer& w, const SqliteStatement& stmt, bool iso, char separator, bool csv)
{
    // The type is asked before the text, because SQLite may convert a value when it is read as
    // text and its type is then no longer meaningful. A null date leaves the field empty.
    const SqliteType type = stmt.columnType(0);
    if (type == SqliteType::Null)
        return;
    const QByteArrayView date = stmt.columnUtf8(0);
    const char* t = date.data();
    const int n = int(date.size());
    if (type == SqliteType::Text && isIsoDate(t, n) && !iso) {
        // Year, month and day are turned round by position: 2024-03-09 becomes 09/03/2024. With
        // iso set this branch is skipped and the text goes out unchanged.
        const char italian[10] = {t[8], t[9], '/', t[5], t[6], '/', t[0], t[1], t[2], t[3]};
        w.put(italian, 10);
    } else if (csv) {
        // A date kept in another form goes out as it stands, for the reader to see.
        putCsvText(w, t, n, separator);
    } else {
        putQifText(w, t, n);
    }
}

// Cents exact: the stored double is rounded to the nearest cent, as the window shows it.
void putAmount(Writer& w, const SqliteStatement& stmt, char decimalMark, bool negate,
               char separator)
{
    const SqliteType type = stmt.columnType(2);
    if (type == SqliteType::Null)
        return;
    // Text or a blob in the amount column is not read as a number: it goes out as it stands, and
    // negate has no effect on it.
    if (type != SqliteType::Integer && type != SqliteType::Float) {
        const QByteArrayView text = stmt.columnUtf8(2);
        putCsvText(w, text.data(), int(text.size()), separator);
        return;
    }
    double value = stmt.columnDouble(2);
    if (negate)
        value = -value;
    // From here on the arithmetic is on integers, so the digits cannot pick up binary fractions.
    // The sign is tested after rounding: -0.004 rounds to 0 cents and goes out as 0,00 without a
    // minus.
    long long cents = std::llround(value * 100.0);
    if (cents < 0) {
        w.put('-');
        cents = -cents;
    }
    char digits[32];
    int n = 0;
    long long whole = cents / 100;
    // Digits come out last first and are reversed below. The loop runs at least once, so 5 cents
    // still get their leading zero: 0,05.
    do {
        digits[n++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    char text[40];
    int k = 0;
    while (n > 0)
        text[k++] = digits[--n];
    text[k++] = decimalMark;
    text[k++] = char('0' + (cents % 100) / 10);
    text[k++] = char('0' + cents % 10);
    w.put(text, k);
}

// The device an export to a file writes into: a NewFile, so the file is the user's alone and
// appears whole or not at all. The first failed write is kept, with its cause.
class NewFileDevice : public QIODevice
{
public:
    explicit NewFileDevice(NewFile& file) : file_(file)
    {
        // Unbuffered, because Writer already gathers the output into blocks; a failed write thus
        // reaches the caller from the same write call.
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    std::optional<Error> failure;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        // fromRawData wraps the caller's bytes without copying them; they need to last only for
        // this call.
        if (auto written = file_.write(QByteArray::fromRawData(data, size)); !written) {
            failure = written.error();
            setErrorString(written.error().detail);
            return -1;
        }
        return size;
    }

private:
    NewFile& file_;
};

// How the rows of one export are written.
struct ExportForm {
    bool csv = true;
    char separator = ';';
    char decimalMark = ',';
    bool ledgerColumn = false;
    bool iso = false;
    bool categoryColumn = false;
};

ExportForm exportForm(const LedgerExport& request)
{
    ExportForm form;
    form.csv = request.format == LedgerExport::Format::Csv;
    // A separator in the request wins. Otherwise it must differ from the decimal mark, since
    // amounts are written without quotes: with commas for both, 12,50 would split into two fields.
    form.separator = request.separator.value_or(request.iso ? ',' : ';');
    form.decimalMark = (request.iso || !form.csv) ? '.' : ',';
    // With several tables the rows need telling apart: CSV gains the registro column, and in QIF
    // the same flag allows a table's amounts to be negated.
    form.ledgerColumn = request.tables.size() > 1;
    form.iso = request.iso;
    form.categoryColumn = form.csv && bool(request.category);
    return form;
}

void putHeader(Writer& w, const ExportForm& form)
{
    if (!form.csv) {
        w.put("!Type:Bank");
        // The result can be ignored: the header is far below the flush mark, so nothing is written
        // to the device yet.
        w.endRecord("\n");
        return;
    }
    for (const char* name : {"data", "descrizione", "importo"}) {
        // Puts a separator before each name but the first: only "data" begins with "da", while
        // "descrizione" begins with "de".
        if (name[0] != 'd' || name[1] != 'a')
            w.put(form.separator);
        w.put(name);
    }
    if (form.ledgerColumn) {
        w.put(form.separator);
        w.put("registro");
    }
    if (form.categoryColumn) {
        w.put(form.separator);
        w.put("categoria");
    }
    w.endRecord("\r\n");
}

// The table's rows within the request's dates, in the entry order, as the rows were written.
Result<SqliteStatement> selectRows(SqliteConnection& connection, const QString& table,
                                   const LedgerExport& request, const QString& failed)
{
    auto fields = ledgerFields(connection, table);
    if (!fields)
        return fields.error();
    const QByteArray date = quoteIdentifier(fields.value()[0]);
    QByteArray sql = "SELECT " + date + ", " + quoteIdentifier(fields.value()[1]) + ", " +
                     quoteIdentifier(fields.value()[2]) + " FROM " + quoteIdentifier(table);
    // The bounds compare as text, which for year-first dates is also the order of time. Once
    // either bound is set, rows with a null date drop out, as a comparison with null is never
    // true; without bounds they are exported.
    QByteArray where;
    if (request.from)
        where += date + " >= ?1";
    // The parameters are numbered, so the end date stays at index 2 even when there is no start
    // date and ?1 does not occur.
    if (request.to)
        where += (where.isEmpty() ? "" : " AND ") + date + " <= ?2";
    if (!where.isEmpty())
        sql += " WHERE " + where;
    sql += " ORDER BY rowid";
    auto prepared = connection.prepare(sql);
    if (!prepared)
        return Error{failed, prepared.error().detail};
    if (request.from)
        (void)prepared.value().bindText(1, request.from->toString(Qt::ISODate).toUtf8());
    if (request.to)
        (void)prepared.value().bindText(2, request.to->toString(Qt::ISODate).toUtf8());
    return prepared;
}

// One row of the statement as a CSV record or a QIF movement; false when the device refused
// the block it completed.
bool putRow(Writer& w, const SqliteStatement& stmt, const ExportForm& form,
            const LedgerExport::Table& table, const QByteArray& label, const LedgerExport& request)
{
    const QByteArrayView description = stmt.columnUtf8(1);
    // A description without data becomes an empty text, so the field writers get a valid pointer
    // with length 0.
    const char* text = description.data() ? description.data() : "";
    const int textBytes = int(description.size());
    if (form.csv) {
        putDate(w, stmt, form.iso, form.separator, true);
        w.put(form.separator);
        putCsvText(w, text, textBytes, form.separator);
        w.put(form.separator);
        putAmount(w, stmt, form.decimalMark, false, form.separator);
        if (form.ledgerColumn) {
            w.put(form.separator);
            // Written without quoting, so a label must hold no separator, quote or line end.
            w.put(label.constData(), label.size());
        }
        if (form.categoryColumn) {
            // Every table other than the deposits one is categorised as withdrawals.
            const Ledger ledger = table.table == QLatin1String(kDepositsTable)
                                      ? Ledger::Deposits
                                      : Ledger::Withdrawals;
            const QByteArray category = request.category(ledger, QByteArrayView(text, textBytes));
            w.put(form.separator);
            putCsvText(w, category.constData(), int(category.size()), form.separator);
        }
        return w.endRecord("\r\n");
    }
    // A movement is four lines, for example D09/03/2024, T-12.50, P with the description, and ^ to
    // close it.
    w.put('D');
    putDate(w, stmt, form.iso, form.separator, false);
    w.put("\nT");
    // The sign changes only when several tables are exported together and this one asks for it; a
    // table exported alone keeps its stored signs.
    putAmount(w, stmt, '.', form.ledgerColumn && table.negateInQif, '\n');
    w.put("\nP");
    putQifText(w, text, textBytes);
    return w.endRecord("\n^\n");
}

// Writes one ledger's rows, counting them in *rows.
Status putTable(Writer& w, SqliteConnection& connection, const LedgerExport& request,
                const LedgerExport::Table& table, const ExportForm& form, QIODevice& out,
                const QString& failed, std::int64_t* rows)
{
    auto selected = selectRows(connection, table.table, request, failed);
    if (!selected)
        return selected.error();
    SqliteStatement& statement = selected.value();
    const QByteArray label = table.label.toUtf8();
    for (;;) {
        auto stepped = statement.step();
        if (!stepped)
            return Error{failed, stepped.error().detail};
        // A step that succeeds without a row is the end of the table.
        if (!stepped.value())
            return {};
        if (!putRow(w, statement, form, table, label, request))
            return Error{failed, QStringLiteral("write: ") + out.errorString()};
        // Counts rows put into the buffer, over all tables since the caller passes the same
        // counter; they count as exported only if the final flush succeeds too.
        ++*rows;
    }
}

} // namespace

// On an error the device may already hold whole blocks of the export, so the caller must discard
// what was written.
Result<ExportSummary> exportLedger(const QString& accountFile, const LedgerExport& request,
                                   QIODevice& out)
{
    const QString failed =
        QStringLiteral("Impossibile esportare i movimenti del file dei dati \"%1\".")
            .arg(accountFile);
    // Read-only: an export beside the running window changes nothing, and leaves nothing.
    auto opened = SqliteConnection::open(hostPath(accountFile), accountFile,
                                         SqliteConnection::OpenMode::ReadOnly);
    if (!opened)
        return opened.error();
    SqliteConnection& connection = *opened.value();
    // One read transaction: both ledgers come from the same moment of the file.
    if (auto begun = connection.execScript("BEGIN"); !begun)
        return Error{failed, begun.error().detail};

    const ExportForm form = exportForm(request);
    Writer w(out);
    putHeader(w, form);
    ExportSummary summary;
    for (const LedgerExport::Table& table : request.tables) {
        if (auto put = putTable(w, connection, request, table, form, out, failed, &summary.rows);
            !put)
            return put.error();
    }
    // Sends the last, partly filled block. An export below a megabyte reaches the device only
    // here.
    if (!w.flush())
        return Error{failed, QStringLiteral("write: ") + out.errorString()};
    return summary;
}

Result<ExportSummary> exportLedgerToFile(const QString& accountFile, const LedgerExport& request,
                                         const QString& hostFile)
{
    auto created = NewFile::create(hostFile);
    if (!created)
        return created.error();
    NewFileDevice file(*created.value());
    auto exported = exportLedger(accountFile, request, file);
    // The device's own error is preferred, as it carries the file's cause rather than the general
    // export message.
    if (!exported)
        return file.failure ? *file.failure : exported.error();
    // Must come after the export, whose final flush has then handed over the last rows; the
    // earlier returns leave without placing the file.
    if (auto placed = created.value()->placeReplacing(); !placed)
        return placed.error();
    return exported;
}

// Rounds as putAmount does, so the two must change together, but always with a decimal comma. No
// amount gives an empty text; -0.05 becomes -5 cents and then "-0,05", the cents padded to two
// digits.
QString exportedAmount(std::optional<double> amount)
{
    if (!amount)
        return QString();
    long long cents = std::llround(*amount * 100.0);
    const bool negative = cents < 0;
    if (negative)
        cents = -cents;
    return QStringLiteral("%1%2,%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(cents / 100)
        .arg(cents % 100, 2, 10, QLatin1Char('0'));
}

} // namespace ledger
