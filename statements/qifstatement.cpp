/*
 * Turns the text of a QIF file into movements in two passes. splitRecords gathers the coded rows
 * of each record as plain strings; readQifStatement then settles one decimal mark and one date
 * order from all the records together, and after that reads each record's values. The order
 * matters, as a lone "01/02/2024" or "1.234" does not tell its own form. A record that cannot be
 * read becomes a problem and the reading goes on, while an investment section anywhere refuses the
 * whole file.
 */
#include "statements/qifstatement.h"

#include "statements/csvtable.h"
#include "statements/tablecells.h"

namespace statements
{

namespace
{

// One record as the file writes it, its fields still text.
struct QifRecord {
    std::int64_t line = 0;
    QString date, amount, payee, memo;
    // hasDate tells a missing D row from an empty one; hasAmount is what makes a U row give way to
    // a T row.
    bool hasDate = false, hasAmount = false;
};

// What a "!Type:" or "!Account" line starts: movements of a bank account, an investment account's
// movements, or a list of other things.
enum class Section { Movements, Investments, Other };

Section sectionOf(QStringView header)
{
    const QString h = header.trimmed().toString().toLower();
    if (h.startsWith(QLatin1String("!type:invst")))
        return Section::Investments;
    for (const char* kind :
         {"!type:bank", "!type:cash", "!type:ccard", "!type:oth a", "!type:oth l"}) {
        if (h.startsWith(QLatin1String(kind)))
            return Section::Movements;
    }
    return Section::Other;
}

// The records of the file's movements, and the problems of records that do not end.
struct QifRecords {
    QVector<QifRecord> records;
    QVector<StatementProblem> problems;
    bool investments = false;
};

QifRecords splitRecords(QStringView text)
{
    QifRecords out;
    // Rows before any header count as movements, so a file without a "!Type:" line is still read.
    Section section = Section::Movements;
    QifRecord record;
    bool open = false;
    std::int64_t line = 0;
    for (QStringView rest = text; !rest.isEmpty();) {
        // Counted before blank rows are skipped, so the number matches the line an editor shows.
        ++line;
        qsizetype end = rest.indexOf(u'\n');
        QStringView row = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QStringView() : rest.sliced(end + 1);
        if (row.endsWith(u'\r'))
            row.chop(1);
        if (row.trimmed().isEmpty())
            continue;
        if (row.startsWith(u'!')) {
            // "!Option:AutoSwitch" and "!Clear:AutoSwitch" only frame the lists of accounts.
            if (row.startsWith(QLatin1String("!Account"), Qt::CaseInsensitive))
                section = Section::Other;
            else if (row.startsWith(QLatin1String("!Type:"), Qt::CaseInsensitive))
                section = sectionOf(row);
            // Once set it stays set, even when a bank section follows.
            out.investments = out.investments || section == Section::Investments;
            continue;
        }
        if (!open) {
            record = QifRecord();
            record.line = line;
            open = true;
        }
        // The row has at least one character here, as blank rows were skipped above. Codes not
        // handled below are passed over, though such a row can still open a record.
        const QChar code = row.front();
        const QString value = row.sliced(1).trimmed().toString();
        if (code == u'^') {
            // Records of other lists are split in the same way but dropped here, so their rows
            // never run into a movement.
            if (section == Section::Movements)
                out.records.push_back(record);
            open = false;
        } else if (code == u'D') {
            // T replaces an amount taken from U, and U is ignored once an amount is there, so the
            // result is the same in either order.
            record.date = value, record.hasDate = true;
        } else if (code == u'T' || (code == u'U' && !record.hasAmount)) {
            record.amount = value, record.hasAmount = true;
        } else if (code == u'P') {
            record.payee = value;
        } else if (code == u'M') {
            record.memo = value;
        }
    }
    // The unfinished record is not among the records, so it is reported once and its values are
    // not read.
    if (open && section == Section::Movements)
        out.problems.push_back(
            {{record.line, QString()}, QStringLiteral("movimento senza «^» finale")});
    return out;
}

} // namespace

platform::Result<StatementRead> readQifStatement(const QByteArray& bytes,
                                                 const ReadOptions& options)
{
    const DecodedText decoded = decodeStatementText(bytes);
    QifRecords split = splitRecords(decoded.text);
    if (split.investments)
        return platform::Error{QStringLiteral("il file QIF è di un conto titoli (!Type:Invst), non "
                                              "di un conto corrente: non si può importare"),
                               QString()};
    StatementRead read;
    read.problems = split.problems;
    std::int64_t commas = 0, points = 0;
    for (const QifRecord& r : std::as_const(split.records)) {
        const char mark = decimalMarkShown(r.amount);
        commas += mark == ',', points += mark == '.';
    }
    // QIF is written with a point by the programs it comes from; a comma only where the file shows
    // it.
    const char mark = options.decimalMark.value_or(commas > points ? ',' : '.');
    DateForm dateForm = options.dateForm;
    if (dateForm == DateForm::Auto) {
        DateOrderTally tally;
        for (const QifRecord& r : std::as_const(split.records))
            tally.count(r.date);
        dateForm = tally.form();
    }
    for (const QifRecord& r : std::as_const(split.records)) {
        Movement movement;
        movement.place.line = r.line;
        QString why;
        // The outer optional is empty when the date failed or the amount could not be read; the
        // inner one is empty when there is no amount at all.
        std::optional<std::optional<std::int64_t>> cents;
        if (!r.hasDate) {
            why = QStringLiteral("movimento senza data (riga D)");
        } else if (readCellDate(r.date, dateForm, &movement.date, &why)) {
            const QByteArray amount = r.amount.toUtf8();
            cents = readAmount(amount, mark, &why);
            if (cents && !*cents)
                why = QStringLiteral("movimento senza importo (riga T)");
        }
        if (!cents || !*cents) {
            read.problems.push_back({movement.place, why});
            continue;
        }
        movement.cents = **cents;
        movement.description = r.payee.isEmpty() ? r.memo : r.payee;
        read.movements.push_back(std::move(movement));
    }
    // An unfinished record comes last in the file but its problem was put in first, so the list is
    // brought back to file order.
    std::stable_sort(read.problems.begin(), read.problems.end(),
                     [](const StatementProblem& a, const StatementProblem& b) {
                         return a.place.line < b.place.line;
                     });
    if (decoded.encoding != QLatin1String("UTF-8"))
        read.notes.push_back(QStringLiteral("testo letto come %1").arg(decoded.encoding));
    return read;
}

} // namespace statements
