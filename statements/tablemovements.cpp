/*
 * Turns a table's data rows into movements in cents, with problems, rows left out and a closing
 * balance beside them. readTableStatement finds the layout; readTableMovements settles one decimal
 * mark and one date order for the whole table, by a vote unless the options fix them, and only
 * then reads the rows, since "1.234" or "04/05/2026" can't tell alone. inParts splits counting and
 * reading into ranges of rows; each part writes to its own slot, and the slots are put together
 * afterwards. RowReader takes a row as repeated header, balance line, plain text or movement,
 * tested in that order.
 */
#include "statements/tablemovements.h"

#include "inparts_p.h"
#include "statements/foldedwords.h"
#include "statements/tablecells.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace statements
{

namespace
{

// The columns each role is read from; -1 where the table has none.
struct Columns {
    int date = -1, booking = -1, amount = -1, debit = -1, credit = -1;
    int status = -1, currency = -1, ledger = -1;
    QVector<int> description;

    // The first column of a role is the one read, except that descriptions are all kept, in column
    // order. ValueDate, Balance, Category and Ignored fall to the default: no cell is read by
    // those roles.
    explicit Columns(const ColumnRoles& roles)
    {
        for (int c = 0; c < roles.size(); ++c) {
            int* single = nullptr;
            switch (roles[c]) {
            case ColumnRole::Date:
                single = &date;
                break;
            case ColumnRole::BookingDate:
                single = &booking;
                break;
            case ColumnRole::Amount:
                single = &amount;
                break;
            case ColumnRole::Debit:
                single = &debit;
                break;
            case ColumnRole::Credit:
                single = &credit;
                break;
            case ColumnRole::Status:
                single = &status;
                break;
            case ColumnRole::Currency:
                single = &currency;
                break;
            case ColumnRole::LedgerName:
                single = &ledger;
                break;
            case ColumnRole::Description:
                description.push_back(c);
                break;
            default:
                break;
            }
            if (single && *single < 0)
                *single = c;
        }
    }

    bool pair() const { return debit >= 0 || credit >= 0; }
};

QStringView cellAt(const TableRow& row, int column)
{
    // An absent column is -1, for which TableRow::cell gives an empty view, as it does past the
    // end of a short row. Callers can therefore ask for a role without testing that the table has
    // it.
    return row.cell(column).trimmed();
}

enum class BalanceLine { None, Opening, Closing, Other };

// Whether a row is a balance or total line, and which: a cell beginning with one of the labels.
BalanceLine balanceLineOf(const TableRow& row, int* labelColumn)
{
    for (int c = 0; c < row.size(); ++c) {
        const QStringView cell = row.cell(c);
        qsizetype start = 0;
        while (start < cell.size() && !cell[start].isLetterOrNumber())
            ++start;
        // Most cells are passed over at their first letter, before any folding.
        if (start == cell.size())
            continue;
        const char16_t first = cell[start].unicode();
        // Every label below begins with s or t. One that starts otherwise needs its letter added
        // here, or it is never compared.
        if (first != u's' && first != u'S' && first != u't' && first != u'T')
            continue;
        const QString folded = foldedWords(cell.sliced(start));
        BalanceLine kind = BalanceLine::None;
        if (startsWithWords(folded, u"saldo finale") || startsWithWords(folded, u"saldo contabile"))
            kind = BalanceLine::Closing;
        else if (startsWithWords(folded, u"saldo iniziale"))
            kind = BalanceLine::Opening;
        else if (startsWithWords(folded, u"saldo disponibile") ||
                 startsWithWords(folded, u"totale"))
            kind = BalanceLine::Other;
        if (kind != BalanceLine::None) {
            *labelColumn = c;
            return kind;
        }
    }
    return BalanceLine::None;
}

// An amount cell in cents: empty text gives an empty optional, a cell that is no amount false.
bool readCents(QStringView cell, char mark, std::optional<std::int64_t>* cents, QString* why)
{
    // An amount is a few ASCII characters: those go through a buffer on the stack, anything else
    // (a euro sign) through UTF-8.
    char ascii[64];
    bool plain = cell.size() <= qsizetype(sizeof ascii);
    // Ends at the first character beyond ASCII, where the cut to char would lose part of it; the
    // buffer is then left unused and the whole cell goes through UTF-8. A cell longer than the
    // buffer never enters the loop.
    for (qsizetype i = 0; plain && i < cell.size(); ++i) {
        const char16_t c = cell[i].unicode();
        plain = c < 0x80;
        ascii[i] = char(c);
    }
    const QByteArray utf8 = plain ? QByteArray() : cell.toUtf8();
    const auto read =
        readAmount(plain ? QByteArrayView(ascii, cell.size()) : QByteArrayView(utf8), mark, why);
    if (!read)
        return false;
    *cents = *read;
    return true;
}

bool inFolded(const QString& folded, std::initializer_list<const char16_t*> words)
{
    for (const char16_t* w : words) {
        if (folded == QStringView(w))
            return true;
    }
    return false;
}

enum class Status { Booked, Pending, Unknown };

Status statusOf(QStringView cell)
{
    // The whole folded cell must match, so "non contabilizzato" is never taken for
    // "contabilizzato". A text in neither list is Unknown, which refuses the row instead of
    // guessing.
    const QString s = foldedWords(cell);
    if (inFolded(s,
                 {u"contabilizzato", u"contabilizzata", u"contabilizzati", u"eseguito", u"eseguita",
                  u"booked", u"si", u"registrato", u"completato", u"executed", u"completed"}))
        return Status::Booked;
    if (inFolded(s, {u"autorizzato", u"autorizzata", u"in lavorazione", u"non contabilizzato",
                     u"non contabilizzata", u"pending", u"prenotato", u"prenotata", u"no",
                     u"da contabilizzare", u"in attesa"}))
        return Status::Pending;
    return Status::Unknown;
}

// Reads each row of a table into the statement.
class RowReader
{
public:
    // Keeps options by reference and read by pointer, so both must outlive the reader; the columns
    // and the header are its own copies. Each part has a reader and a StatementRead to itself, so
    // take needs no lock.
    RowReader(const TableLayout& layout, const ReadOptions& options, char mark, StatementRead* read)
        : columns_(layout.roles), header_(layout.header), options_(options), mark_(mark),
          read_(read)
    {
    }

    // The order of the tests matters. The repeated header goes first, because a column named
    // "Saldo contabile" would make it a closing balance line. Balance lines go before textOnly,
    // which would pass over one that holds nothing but its label. What is left ends as a movement,
    // a row left out or a problem.
    void take(const TableRow& row)
    {
        // The header again, as exports that run over pages write it at the top of each.
        if (!header_.isEmpty() && sameCells(row, header_))
            return;
        int label = -1;
        const BalanceLine balance = balanceLineOf(row, &label);
        if (balance != BalanceLine::None) {
            ++read_->balanceLines;
            if (balance == BalanceLine::Closing)
                takeClosing(row, label);
            return;
        }
        if (textOnly(row)) {
            ++textRows_;
            return;
        }
        QString why;
        if (!takeMovement(row, &why))
            read_->problems.push_back({{row.line(), QString()}, why});
    }

    std::int64_t textRows() const { return textRows_; }

private:
    // A row of one text at most, in no amount's column and no date: a footer, a note under the
    // table ("Elenco aggiornato al 04/12/2026"), never a movement.
    bool textOnly(const TableRow& row) const
    {
        // An amount keeps the row from being skipped as text, even with nothing beside it: a
        // movement without its date must be reported.
        for (const int c : {columns_.amount, columns_.debit, columns_.credit}) {
            if (!cellAt(row, c).isEmpty())
                return false;
        }
        int texts = 0;
        for (qsizetype c = 0; c < row.size(); ++c)
            texts += !row.cell(c).trimmed().isEmpty();
        if (texts > 1)
            return false;
        QDate date;
        QString why;
        // A lone date is no footer either: it goes on to takeMovement, which refuses it for what
        // it lacks.
        return !readCellDate(cellAt(row, columns_.date), options_.dateForm, &date, &why) &&
               !readCellDate(cellAt(row, columns_.booking), options_.dateForm, &date, &why);
    }

    void takeClosing(const TableRow& row, int label)
    {
        StatedBalance stated;
        QString why;
        // The date in its column, else in the label ("Saldo finale al 31/12/2026").
        // One a thread: the rows are read in parts on several (see inParts).
        thread_local const QRegularExpression labelDate(
            QStringLiteral("\\b\\d{1,2}[/.-]\\d{1,2}[/.-]\\d{2,4}\\b"));
        if (!readCellDate(cellAt(row, columns_.date), options_.dateForm, &stated.date, &why)) {
            const auto m = labelDate.match(row.cell(label).toString());
            // If neither place gives a date, the balance is kept with an invalid one.
            if (!m.hasMatch() ||
                !readCellDate(m.capturedView(), options_.dateForm, &stated.date, &why))
                stated.date = QDate();
        }
        // The amount where the movements have theirs, else the first after the label.
        std::optional<std::int64_t> cents;
        // Sets cents only from a cell that is not empty and reads as an amount; one that can't be
        // read is passed over without a problem, as the search goes on.
        const auto tryCell = [&](QStringView cell) {
            std::optional<std::int64_t> value;
            QString ignored;
            if (readCents(cell, mark_, &value, &ignored) && value)
                cents = value;
            return cents.has_value();
        };
        // The body runs only when the value came from the debit column, which means a balance
        // below zero: 120,50 there gives -12050. A value found under amount or credit keeps its
        // sign.
        if (!tryCell(cellAt(row, columns_.amount)) && !tryCell(cellAt(row, columns_.credit)) &&
            tryCell(cellAt(row, columns_.debit)))
            *cents = -std::abs(*cents);
        for (int c = label + 1; !cents && c < row.size(); ++c)
            tryCell(cellAt(row, c));
        if (!cents)
            return;
        stated.cents = *cents;
        read_->closingBalance = stated;
    }

    bool takeMovement(const TableRow& row, QString* why)
    {
        if (columns_.status >= 0) {
            const QStringView status = cellAt(row, columns_.status);
            const Status s = statusOf(status);
            if (s == Status::Pending) {
                // Left out before its date and amount are read, so gaps in them raise no problem.
                // True means the row is dealt with, not that a movement was added.
                read_->leftOut.push_back(
                    {{row.line(), QString()},
                     textOf(row),
                     QStringLiteral("non ancora contabilizzato (%1)").arg(status)});
                return true;
            }
            // Where there is a status column, each row must say it is booked: a blank cell is
            // refused like an unknown word.
            if (s == Status::Unknown) {
                *why = status.isEmpty()
                           ? QStringLiteral("stato non indicato")
                           : QStringLiteral("stato «%1» sconosciuto: né contabilizzato né in "
                                            "attesa")
                                 .arg(status);
                return false;
            }
        }
        const QStringView currency = cellAt(row, columns_.currency);
        // A blank currency passes as euro; any other refuses the row, since amounts are not
        // converted here.
        if (!currency.isEmpty() && !isEuro(currency)) {
            *why = QStringLiteral("valuta «%1» diversa dall'euro").arg(currency);
            return false;
        }
        Movement movement;
        movement.place.line = row.line();
        // The ledger comes last because it may turn the sign of the cents readAmountOf has just
        // set. movement is local, so a failure part way leaves nothing of it in the statement.
        if (!readDateOf(row, &movement.date, why) || !readAmountOf(row, &movement.cents, why) ||
            !readLedgerOf(row, &movement, why))
            return false;
        movement.description = descriptionOf(row);
        read_->movements.push_back(std::move(movement));
        return true;
    }

    bool readDateOf(const TableRow& row, QDate* date, QString* why) const
    {
        QStringView cell = cellAt(row, columns_.date);
        // The booking date stands in only for a blank cell; a date that is there but can't be read
        // is a problem.
        if (cell.isEmpty())
            cell = cellAt(row, columns_.booking);
        return readCellDate(cell, options_.dateForm, date, why);
    }

    bool readAmountOf(const TableRow& row, std::int64_t* cents, QString* why) const
    {
        if (!columns_.pair()) {
            std::optional<std::int64_t> amount;
            if (!readCents(cellAt(row, columns_.amount), mark_, &amount, why))
                return false;
            if (!amount)
                *why = QStringLiteral("manca l'importo");
            *cents = amount.value_or(0);
            return amount.has_value();
        }
        // Two columns: credit counts as positive, debit as negative with or without a sign of its
        // own, so "30,00" and "-30,00" under debit both give -3000. A column the table lacks reads
        // as blank.
        std::optional<std::int64_t> debit, credit;
        if (!readCents(cellAt(row, columns_.debit), mark_, &debit, why) ||
            !readCents(cellAt(row, columns_.credit), mark_, &credit, why))
            return false;
        // A zero beside an amount is the column the bank left unused.
        if (debit == 0 && credit && *credit != 0)
            debit.reset();
        // The same the other way round: "30,00" and "0,00" leave the debit alone. Where both are
        // zero neither is cleared, and the row passes the next test as a movement of 0.
        if (credit == 0 && debit && *debit != 0)
            credit.reset();
        if (debit && credit && !(*debit == 0 && *credit == 0)) {
            *why = QStringLiteral("dare e avere indicati entrambi");
            return false;
        }
        if (!debit && !credit) {
            *why = QStringLiteral("manca l'importo: né dare né avere");
            return false;
        }
        if (credit && *credit < 0) {
            *why = QStringLiteral("avere negativo «%1»").arg(cellAt(row, columns_.credit));
            return false;
        }
        *cents = credit ? *credit : -std::abs(*debit);
        return true;
    }

    bool readLedgerOf(const TableRow& row, Movement* movement, QString* why) const
    {
        const QStringView cell = cellAt(row, columns_.ledger);
        if (cell.isEmpty())
            return true;
        const QString name = foldedWords(cell);
        if (name == QLatin1String(ledger::kDepositsTable)) {
            movement->namedLedger = ledger::Ledger::Deposits;
        } else if (name == QLatin1String(ledger::kWithdrawalsTable)) {
            // With one amount column, 40,00 in this ledger becomes -4000. A debit column has
            // already made the amount negative, and turning it again would make it money received.
            movement->namedLedger = ledger::Ledger::Withdrawals;
            // The ledger holds a withdrawal's amount as it was entered: the bank sees its opposite.
            if (!columns_.pair())
                movement->cents = -movement->cents;
        } else {
            *why = QStringLiteral("registro «%1» sconosciuto: versamenti o prelievi").arg(cell);
            return false;
        }
        return true;
    }

    QString descriptionOf(const TableRow& row) const
    {
        // A lone column is taken as it is, and no column at all gives an empty text. With several,
        // blanks and repeats are dropped, case aside: "Bonifico", "BONIFICO", "Affitto" give
        // "Bonifico - Affitto".
        if (columns_.description.size() == 1)
            return cellAt(row, columns_.description.front()).toString();
        QStringList parts;
        for (const int c : columns_.description) {
            const QStringView part = cellAt(row, c);
            if (!part.isEmpty() && !parts.contains(part, Qt::CaseInsensitive))
                parts.push_back(part.toString());
        }
        return parts.join(QStringLiteral(" - "));
    }

    QString textOf(const TableRow& row) const
    {
        const QString description = descriptionOf(row);
        return description.isEmpty() ? shownCells(row.cells()) : description;
    }

    static bool sameCells(const TableRow& a, const QStringList& b)
    {
        // Compared over the longer of the two, so blank cells at the end make no difference but an
        // extra filled one does.
        const qsizetype n = std::max(a.size(), b.size());
        for (qsizetype c = 0; c < n; ++c) {
            const QStringView x = a.cell(c).trimmed();
            const QStringView y = c < b.size() ? QStringView(b[c]).trimmed() : QStringView();
            if (x.compare(y, Qt::CaseInsensitive) != 0)
                return false;
        }
        return true;
    }

    Columns columns_;
    QStringList header_;
    const ReadOptions& options_;
    char mark_;
    StatementRead* read_;
    std::int64_t textRows_ = 0;
};

} // namespace

char decimalMarkOf(const StatementTable& table, const TableLayout& layout)
{
    const Columns columns(layout.roles);
    std::int64_t counts[kMostParts][2] = {};
    inParts(layout.firstDataRow, table.rowCount(), [&](int k, qsizetype begin, qsizetype end) {
        std::int64_t commas = 0, points = 0; // apart from the other parts' until the end
        for (qsizetype r = begin; r < end; ++r) {
            const TableRow row = table.row(r);
            for (const int c : {columns.amount, columns.debit, columns.credit}) {
                if (c < 0)
                    continue;
                // One vote at most for a cell: "12,50" counts for the comma, "1.234" for neither.
                const char mark = decimalMarkShown(cellAt(row, c));
                commas += mark == ',';
                points += mark == '.';
            }
        }
        counts[k][0] = commas;
        counts[k][1] = points;
    });
    std::int64_t commas = 0, points = 0;
    for (const auto& part : counts)
        commas += part[0], points += part[1];
    return points > commas ? '.' : ',';
}

namespace
{

DateForm dateFormOf(const StatementTable& table, const TableLayout& layout)
{
    const Columns columns(layout.roles);
    DateOrderTally tallies[kMostParts];
    inParts(layout.firstDataRow, table.rowCount(), [&](int k, qsizetype begin, qsizetype end) {
        DateOrderTally tally; // apart from the other parts' until the end
        for (qsizetype r = begin; r < end; ++r) {
            const TableRow row = table.row(r);
            tally.count(cellAt(row, columns.date));
            if (columns.booking >= 0)
                tally.count(cellAt(row, columns.booking));
        }
        tallies[k] = tally;
    });
    // The form is told from the sums, never part by part: one plainly day-first date anywhere in
    // the table must hold every part to Auto, or "04/05/2026" could be read two ways in one file.
    DateOrderTally tally;
    for (const DateOrderTally& part : tallies) {
        tally.dayFirst += part.dayFirst;
        tally.monthFirst += part.monthFirst;
    }
    return tally.form();
}

// The parts' movements, problems and lines left out after the statement's own, in file order;
// the closing balance the last part states, as a later line states a later balance.
void join(StatementRead& read, std::vector<StatementRead>& parts)
{
    // Whatever RowReader adds to a part's StatementRead must be carried over here, or it is lost
    // with the part. Counting first lets the movements be reserved in one go.
    qsizetype movements = 0;
    for (const StatementRead& part : parts)
        movements += part.movements.size();
    read.movements.reserve(movements);
    for (StatementRead& part : parts) {
        for (Movement& m : part.movements)
            read.movements.push_back(std::move(m));
        // Frees each part's emptied list at once, so the memory of a long file is not held twice
        // to the end.
        part.movements = QVector<Movement>();
        read.problems += part.problems;
        read.leftOut += part.leftOut;
        read.balanceLines += part.balanceLines;
        if (part.closingBalance)
            read.closingBalance = part.closingBalance;
    }
}

} // namespace

StatementRead readTableMovements(const StatementTable& table, const TableLayout& layout,
                                 const ReadOptions& options)
{
    StatementRead read;
    const Columns columns(layout.roles);
    read.marksDebitCredit = columns.pair() || columns.ledger >= 0;
    const char mark = options.decimalMark.value_or(decimalMarkOf(table, layout));
    if (layout.closingBalance) {
        std::optional<std::int64_t> cents;
        QString why;
        // The title's balance can be read only now that the mark is known; one that does not read
        // as an amount is dropped without a problem.
        if (readCents(layout.closingBalance->amount, mark, &cents, &why) && cents)
            read.closingBalance = StatedBalance{layout.closingBalance->date, *cents};
    }
    // A copy, as the caller's options are const and the readers need the form found. A form the
    // caller set is kept, and no dates are counted.
    ReadOptions filed = options;
    if (options.dateForm == DateForm::Auto) {
        filed.dateForm = dateFormOf(table, layout);
        if (filed.dateForm == DateForm::MonthDayYear)
            read.notes.push_back(QStringLiteral("date scritte mese prima del giorno (mm/gg/aaaa)"));
    }
    // Sized beforehand for the most parts there can be: each reader keeps a pointer into it, which
    // a growing vector would break.
    std::vector<StatementRead> parts(kMostParts);
    std::int64_t textRows[kMostParts] = {};
    const int used =
        inParts(layout.firstDataRow, table.rowCount(), [&](int k, qsizetype begin, qsizetype end) {
            RowReader reader(layout, filed, mark, &parts[std::size_t(k)]);
            parts[std::size_t(k)].movements.reserve(end - begin);
            for (qsizetype r = begin; r < end; ++r)
                reader.take(table.row(r));
            textRows[k] = reader.textRows();
        });
    parts.resize(std::size_t(used));
    join(read, parts);
    std::int64_t texts = 0;
    for (const std::int64_t t : textRows)
        texts += t;
    if (texts > 0)
        read.notes.push_back(
            QStringLiteral("righe di solo testo, senza data né importo, saltate: %1").arg(texts));
    return read;
}

platform::Result<StatementRead> readTableStatement(const StatementTable& table,
                                                   const ReadOptions& options)
{
    auto layout = findLayout(table, options.roles);
    if (!layout) {
        // A table that could not be split into cells says so first: its header may be in a
        // line that was refused.
        if (!table.problems.isEmpty()) {
            StatementRead read;
            read.problems = table.problems;
            return read;
        }
        return layout.error();
    }
    StatementRead read = readTableMovements(table, layout.value(), options);
    if (!table.problems.isEmpty()) {
        read.problems += table.problems;
        // Both lists are merged by line. The sort is stable, so on the same line the movement's
        // problem stays before the table's own.
        std::stable_sort(read.problems.begin(), read.problems.end(),
                         [](const StatementProblem& a, const StatementProblem& b) {
                             return a.place.line < b.place.line;
                         });
    }
    QStringList notes = layout.value().notes;
    if (!table.encoding.isEmpty() && table.encoding != QLatin1String("UTF-8"))
        notes.push_back(QStringLiteral("testo letto come %1").arg(table.encoding));
    read.notes = notes + read.notes;
    read.header = layout.value().header;
    read.roles = layout.value().roles;
    return read;
}

} // namespace statements
