// A bank's table on any bytes: the CSV table, its layout and its movements. The reading ends; each
// row and each refused line has its number, in file order; every movement has a real date and an
// amount under the program's limit; every problem and every line left out has its reason. The
// table read goes back out as a CSV with each cell quoted, as the export writes them, and reads
// again as the same cells.
#include "fuzzsupport.h"
#include "statements/csvtable.h"
#include "statements/tablemovements.h"

#include <QByteArray>
#include <QString>

namespace
{

constexpr std::int64_t kAmountLimitCents = 1'000'000'000'000'000LL;

void checkTable(const statements::StatementTable& table, const QString& input)
{
    std::int64_t last = 0;
    for (const statements::TableRow row : table) {
        if (row.line() < 1 || row.line() <= last)
            fuzzsupport::broken("a row out of file order", input);
        last = row.line();
        if (row.cells().isEmpty())
            fuzzsupport::broken("a row without cells", input);
    }
    for (const statements::StatementProblem& problem : table.problems) {
        if (problem.place.line < 1 || problem.reason.isEmpty())
            fuzzsupport::broken("a line refused without its number or reason", input);
    }
}

// The cells written back as the export writes them: each quoted, and an apostrophe before a text
// a spreadsheet would run, which the reader takes off.
QByteArray written(const statements::StatementTable& table)
{
    QByteArray out;
    for (const statements::TableRow row : table) {
        const QStringList cells = row.cells();
        for (qsizetype c = 0; c < cells.size(); ++c) {
            QString cell = cells[c];
            if (!cell.isEmpty() && QStringLiteral("=+-@\t\r\n'").contains(cell.front()))
                cell.prepend(u'\'');
            cell.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            out += (c ? ";\"" : "\"") + cell.toUtf8() + '"';
        }
        out += "\r\n";
    }
    return out;
}

void checkRoundTrip(const statements::StatementTable& table, const QString& input)
{
    for (const statements::TableRow row : table) {
        // A NUL in the text can make the written bytes look like UTF-16 to the decoder, and a
        // lone surrogate of a UTF-16 file has no UTF-8 form.
        for (const QString& cell : row.cells()) {
            if (cell.contains(QChar(u'\0')) || QString::fromUtf8(cell.toUtf8()) != cell)
                return;
        }
    }
    const statements::StatementTable again = statements::readCsvTable(written(table), ';');
    if (!again.problems.isEmpty() || again.rowCount() != table.rowCount())
        fuzzsupport::broken("a table written back does not read back whole", input);
    for (qsizetype r = 0; r < table.rowCount(); ++r) {
        if (again.row(r).cells() != table.row(r).cells())
            fuzzsupport::broken("a row written back reads back other cells", input);
    }
}

void checkRead(const statements::StatementRead& read, const QString& input)
{
    std::int64_t last = 0;
    for (const statements::Movement& m : read.movements) {
        if (!m.date.isValid() || m.cents <= -kAmountLimitCents || m.cents >= kAmountLimitCents)
            fuzzsupport::broken("a movement without a real date or amount", input);
        if (m.place.line < 1 || m.place.line <= last)
            fuzzsupport::broken("a movement out of file order", input);
        last = m.place.line;
    }
    for (const statements::StatementProblem& p : read.problems) {
        if (p.place.line < 1 || p.reason.isEmpty())
            fuzzsupport::broken("a problem without its line or reason", input);
    }
    for (const statements::LeftOutMovement& l : read.leftOut) {
        if (l.place.line < 1 || l.reason.isEmpty())
            fuzzsupport::broken("a line left out without its line or reason", input);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useItalianLocale();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString input = fuzzsupport::text(data, size);
    const statements::StatementTable table = statements::readCsvTable(bytes, std::nullopt);
    checkTable(table, input);
    checkRoundTrip(table, input);
    auto read = statements::readTableStatement(table, {});
    if (!read) {
        if (read.error().userMessage.isEmpty())
            fuzzsupport::broken("a table refused without a message", input);
        return 0;
    }
    checkRead(read.value(), input);
    return 0;
}
