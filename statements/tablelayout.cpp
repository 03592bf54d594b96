/*
 * Finds where the movements of a bank's table start and what each column holds. findLayout looks
 * for a header row by matching folded cell names against a fixed dictionary; failing that it takes
 * the caller's roles, or recognises a bare table by its first row that is not blank. The roles are
 * then checked for a date and one way of giving the amount, and only after that are the rows above
 * the data searched for account numbers and a closing balance. The table is only read, and the
 * layout holds copies of the text it keeps.
 */
#include "statements/tablelayout.h"

#include "statements/foldedwords.h"
#include "statements/tablecells.h"

#include <QHash>
#include <QRegularExpression>

namespace statements
{

namespace
{

// The header rows are looked for among the table's first rows: banks put a few title rows above
// it, never pages of them.
constexpr qsizetype kHeaderSearchRows = 100;
// The rows below a "Valuta" header read to tell a currency from a value date.
constexpr qsizetype kContentRows = 20;

// What a header's name says, finer than its role: the two kinds of date and the name that means
// two things.
enum class NameKind { OperationDate, BookingDate, ValutaName, Role };

// What a header name stands for. role is what the name gives by itself; headerRoles may change it
// for the BookingDate and ValutaName kinds, which depend on the other columns or on the cells
// below.
struct NameMeaning {
    NameKind kind = NameKind::Role;
    ColumnRole role = ColumnRole::Ignored;
};

const QHash<QString, NameMeaning>& headerNames()
{
    // Built on the first call and then kept. The keys must be written as headerKey gives them,
    // folded and without a closing dot ("data op", not "Data op."), or a lookup can't find them.
    static const QHash<QString, NameMeaning> names = [] {
        QHash<QString, NameMeaning> n;
        const auto add = [&n](std::initializer_list<const char*> spellings, NameKind kind,
                              ColumnRole role) {
            for (const char* s : spellings)
                n.insert(QString::fromUtf8(s), {kind, role});
        };
        add({"data", "data operazione", "data op", "date", "data movimento", "started date"},
            NameKind::OperationDate, ColumnRole::Date);
        add({"data contabile", "data cont", "data registrazione", "data reg",
             "data contabilizzazione", "booking date", "completed date"},
            NameKind::BookingDate, ColumnRole::BookingDate);
        add({"valuta"}, NameKind::ValutaName, ColumnRole::ValueDate);
        add({"data valuta", "data val", "value date"}, NameKind::Role, ColumnRole::ValueDate);
        add({"descrizione",
             "descrizione operazione",
             "descrizione operazioni",
             "descrizione completa",
             "causale",
             "causale/descrizione",
             "dettagli",
             "dettaglio",
             "operazione",
             "tipologia",
             "movimento",
             "parola chiave",
             "beneficiario",
             "note",
             "osservazioni",
             "description",
             "memo",
             "details",
             "descrizione estesa",
             "payee",
             "payment reference"},
            NameKind::Role, ColumnRole::Description);
        add({"importo", "importo (eur)", "importo (€)", "importo eur", "importo euro", "importo €",
             "importo in euro", "amount (eur)", "ammontare", "amount"},
            NameKind::Role, ColumnRole::Amount);
        add({"dare", "addebiti", "uscite", "addebito", "debit", "addebiti (eur)", "uscite (eur)",
             "dare (eur)", "addebiti (€)", "uscite (€)", "dare (€)"},
            NameKind::Role, ColumnRole::Debit);
        add({"avere", "accrediti", "entrate", "accredito", "credit", "accrediti (eur)",
             "entrate (eur)", "avere (eur)", "accrediti (€)", "entrate (€)", "avere (€)"},
            NameKind::Role, ColumnRole::Credit);
        add({"stato", "stato operazione", "contabilizzazione", "status", "state"}, NameKind::Role,
            ColumnRole::Status);
        add({"divisa", "currency"}, NameKind::Role, ColumnRole::Currency);
        add({"registro"}, NameKind::Role, ColumnRole::LedgerName);
        add({"saldo", "disponibile", "saldo contabile", "saldo disponibile", "balance"},
            NameKind::Role, ColumnRole::Balance);
        add({"categoria", "category", "sottocategoria"}, NameKind::Role, ColumnRole::Category);
        return n;
    }();
    return names;
}

// A header's name as the table above holds it: folded, without a closing dot, and "causale /
// descrizione" written as "causale/descrizione".
QString headerKey(QStringView name)
{
    QString key = foldedWords(name);
    // A loop, as both may close a name: "Data val.:" loses the colon, then the dot, and gives
    // "data val".
    while (key.endsWith(u'.') || key.endsWith(u':'))
        key.chop(1);
    key.replace(QStringLiteral(" / "), QStringLiteral("/"));
    key.replace(QStringLiteral("( "), QStringLiteral("("));
    key.replace(QStringLiteral(" )"), QStringLiteral(")"));
    return key.trimmed();
}

std::optional<NameMeaning> meaningOf(QStringView name)
{
    const auto found = headerNames().constFind(headerKey(name));
    if (found == headerNames().constEnd())
        return std::nullopt;
    return *found;
}

bool isBlankRow(const TableRow& row)
{
    for (qsizetype c = 0; c < row.size(); ++c) {
        if (!row.cell(c).trimmed().isEmpty())
            return false;
    }
    return true;
}

// Whether a row is a header: two different recognised names at least, one of them a date or an
// amount. A title row "Data;04/01/2027" names one.
bool isHeader(const TableRow& row)
{
    // Roles are collected, not names: "Descrizione;Causale" adds one role and is no header.
    // "Data;Descrizione" is one even without an amount, so findLayout stops at it and, unless
    // roles were chosen, reports the missing column.
    QVector<ColumnRole> seen;
    bool dateOrAmount = false;
    for (qsizetype c = 0; c < row.size(); ++c) {
        const auto meaning = meaningOf(row.cell(c));
        if (!meaning || seen.contains(meaning->role))
            continue;
        seen.push_back(meaning->role);
        const ColumnRole r = meaning->role;
        dateOrAmount = dateOrAmount || r == ColumnRole::Date || r == ColumnRole::BookingDate ||
                       r == ColumnRole::Amount || r == ColumnRole::Debit || r == ColumnRole::Credit;
    }
    return seen.size() >= 2 && dateOrAmount;
}

// "Valuta" over a column of EUR is the currency, over dates the value date.
ColumnRole valutaRole(const StatementTable& table, qsizetype header, int column)
{
    // A vote over the rows below the header, kContentRows at most; blank cells and cells that are
    // neither a date nor a currency abstain. A tie gives ValueDate, and so does an empty column:
    // two dates against two "EUR" are not enough for Currency.
    int currencies = 0, dates = 0;
    const qsizetype end = std::min(table.rowCount(), header + 1 + kContentRows);
    for (qsizetype r = header + 1; r < end; ++r) {
        const QStringView cell = table.row(r).cell(column);
        if (cell.trimmed().isEmpty())
            continue;
        QDate date;
        QString why;
        if (readCellDate(cell, DateForm::Auto, &date, &why))
            ++dates;
        else if (looksLikeCurrency(cell))
            ++currencies;
    }
    return currencies > dates ? ColumnRole::Currency : ColumnRole::ValueDate;
}

ColumnRoles headerRoles(const StatementTable& table, qsizetype header)
{
    const TableRow cells = table.row(header);
    ColumnRoles roles(cells.size(), ColumnRole::Ignored);
    // The first pass only learns whether an operation date is named anywhere, because a booking
    // date may stand to its left and its role depends on that.
    bool operationDate = false;
    for (qsizetype c = 0; c < cells.size(); ++c) {
        const auto m = meaningOf(cells.cell(c));
        operationDate = operationDate || (m && m->kind == NameKind::OperationDate);
    }
    // Roles a table holds once: a second column of the same name is passed over.
    const auto once = [](ColumnRole r) {
        return r != ColumnRole::Description && r != ColumnRole::ValueDate &&
               r != ColumnRole::Balance && r != ColumnRole::Category && r != ColumnRole::Ignored;
    };
    for (int c = 0; c < cells.size(); ++c) {
        const auto m = meaningOf(cells.cell(c));
        if (!m)
            continue;
        ColumnRole role = m->role;
        // Without an operation date the booking date becomes the table's date: "Data
        // contabile;Valuta;Importo" over EUR cells gives Date, Currency, Amount. A second booking
        // column would be Date again and is passed over below.
        if (m->kind == NameKind::BookingDate && !operationDate)
            role = ColumnRole::Date;
        else if (m->kind == NameKind::ValutaName)
            role = valutaRole(table, header, c);
        // Tested on the final role, since the changes above can produce one already held: in
        // "Divisa;Valuta", both over EUR, the second column is ignored. roles fills from the left,
        // so the leftmost wins.
        if (once(role) && roles.contains(role))
            role = ColumnRole::Ignored;
        roles[c] = role;
    }
    return roles;
}

// What roles lack to give movements, in the words of the message; empty when nothing.
QString missingRole(const ColumnRoles& roles)
{
    // Only the first lack is reported. Debit or Credit alone is enough for a pair, but Amount
    // together with either is refused, as a row could then state its amount in two places.
    if (!roles.contains(ColumnRole::Date))
        return QStringLiteral("manca la colonna della data");
    const bool pair = roles.contains(ColumnRole::Debit) || roles.contains(ColumnRole::Credit);
    if (!roles.contains(ColumnRole::Amount) && !pair)
        return QStringLiteral("manca la colonna dell'importo (o le colonne dare e avere)");
    if (roles.contains(ColumnRole::Amount) && pair)
        return QStringLiteral("l'importo e le colonne dare e avere sono indicati insieme");
    return QString();
}

platform::Error layoutError(const QString& reason, const QString& shown, bool chosen)
{
    // Roles the user chose are named as the cause, without the header; otherwise the header found
    // is shown with the option to use. reason and shown go through one arg call, so a "%1" in a
    // header's cell is not taken for a placeholder.
    const QString message =
        chosen ? QStringLiteral("%1 fra le colonne indicate").arg(reason)
               : QStringLiteral("%1: intestazione trovata «%2»; indicare le colonne con --colonne")
                     .arg(reason, shown);
    return {message, QString()};
}

// A file without a header, as the program's older exports wrote it: a date, a text, an amount and
// perhaps the ledger.
std::optional<ColumnRoles> bareRoles(const TableRow& row)
{
    // Blank cells at the end don't count: "05/01/2026;Affitto;-500,00;;" has five cells and three
    // used.
    qsizetype used = row.size();
    while (used > 0 && row.cell(used - 1).trimmed().isEmpty())
        --used;
    if (used < 3 || used > 4)
        return std::nullopt;
    QDate date;
    QString why;
    if (!readCellDate(row.cell(0), DateForm::Auto, &date, &why))
        return std::nullopt;
    const QByteArray amount = row.cell(2).toUtf8();
    // The comma is assumed, as no mark has been counted yet. The cell only has to read as an
    // amount here; its value is read again later with the table's own mark.
    const auto cents = readAmount(amount, ',', &why);
    if (!cents || !*cents)
        return std::nullopt;
    ColumnRoles roles = {ColumnRole::Date, ColumnRole::Description, ColumnRole::Amount};
    if (used == 4)
        roles.push_back(ColumnRole::LedgerName);
    return roles;
}

// The first row at or after from whose date reads as one: where movements start in a table
// without a header whose roles the user chose.
qsizetype firstDated(const StatementTable& table, const ColumnRoles& roles, qsizetype from)
{
    // -1 where no column is the date: the loop then finds nothing, and findLayout refuses such
    // roles right after.
    const qsizetype column = roles.indexOf(ColumnRole::Date);
    for (qsizetype r = from; r < table.rowCount(); ++r) {
        QDate date;
        QString why;
        if (column >= 0 && readCellDate(table.row(r).cell(column), DateForm::Auto, &date, &why))
            return r;
    }
    return table.rowCount();
}

// The label and its value in a title row: "Saldo contabile: 1.234,56" in one cell, or the label
// in one cell and its value in the next one that holds text.
struct LabelValue {
    QString label; // folded, without its closing colon
    QString value;
};

QVector<LabelValue> labelValues(const TableRow& row)
{
    QVector<LabelValue> found;
    for (qsizetype c = 0; c < row.size(); ++c) {
        const QString cell = row.cell(c).trimmed().toString();
        if (cell.isEmpty())
            continue;
        const qsizetype colon = cell.indexOf(u':');
        QString label = colon >= 0 ? cell.first(colon) : cell;
        QString value = colon >= 0 ? cell.sliced(colon + 1).trimmed() : QString();
        // Only a cell without a value of its own looks to the right, over blanks: "Conto", "",
        // "123" pairs "conto" with "123". The cell "123" then gives an entry too, with an empty
        // value.
        for (qsizetype n = c + 1; value.isEmpty() && n < row.size(); ++n)
            value = row.cell(n).trimmed().toString();
        label = foldedWords(label);
        while (label.endsWith(u'.'))
            label.chop(1);
        found.push_back({label, value});
    }
    return found;
}

bool isAccountLabel(const QString& label)
{
    static const QStringList labels = {QStringLiteral("conto"),
                                       QStringLiteral("numero conto"),
                                       QStringLiteral("n. conto"),
                                       QStringLiteral("n conto"),
                                       QStringLiteral("conto corrente"),
                                       QStringLiteral("conto n"),
                                       QStringLiteral("iban"),
                                       QStringLiteral("rapporto"),
                                       QStringLiteral("numero rapporto"),
                                       QStringLiteral("account"),
                                       QStringLiteral("c/c"),
                                       QStringLiteral("n. rapporto")};
    return labels.contains(label);
}

void readTitleRow(const TableRow& row, TableLayout* layout)
{
    static const QRegularExpression iban(QStringLiteral("\\b[A-Z]{2}[0-9]{2}[A-Z0-9]{11,30}\\b"));
    static const QRegularExpression labelDate(
        QStringLiteral("\\b\\d{1,2}[/.-]\\d{1,2}[/.-]\\d{2,4}\\b"));
    QStringList accounts;
    for (const LabelValue& lv : labelValues(row)) {
        if (isAccountLabel(lv.label) && !lv.value.isEmpty())
            accounts.push_back(lv.value);
        if ((startsWithWords(lv.label, u"saldo contabile") ||
             startsWithWords(lv.label, u"saldo finale")) &&
            !lv.value.isEmpty()) {
            // Each match replaces the one before, so the last balance stated above the table
            // stands.
            TitleBalance balance{row.line(), lv.value, QDate()};
            const auto m = labelDate.match(lv.label);
            QString why;
            // The result is not tested: a date that can't be read leaves balance.date invalid,
            // which means no date.
            if (m.hasMatch())
                readCellDate(m.captured(), DateForm::Auto, &balance.date, &why);
            layout->closingBalance = balance;
        }
    }
    // A second look, for codes that stand without a label. One already taken by its label is not
    // listed twice.
    for (const QString& cell : row.cells()) {
        const auto m = iban.match(cell);
        if (m.hasMatch() && !accounts.contains(m.captured()))
            accounts.push_back(m.captured());
    }
    for (const QString& account : accounts) {
        const QString note = QStringLiteral("conto indicato nel file: %1").arg(account);
        if (!layout->notes.contains(note))
            layout->notes.push_back(note);
    }
}

} // namespace

std::optional<ColumnRole> roleOfHeaderName(QStringView name)
{
    // Looks at the name alone: a booking date stays BookingDate here, while headerRoles makes it
    // the Date of a table that names no operation date.
    const auto m = meaningOf(name);
    if (!m)
        return std::nullopt;
    return m->kind == NameKind::BookingDate ? ColumnRole::BookingDate : m->role;
}

QString shownCells(const QStringList& cells)
{
    QStringList shown;
    for (const QString& cell : cells) {
        if (!cell.trimmed().isEmpty())
            shown.push_back(cell.trimmed());
    }
    return shown.join(u';');
}

platform::Result<TableLayout> findLayout(const StatementTable& table,
                                         const std::optional<ColumnRoles>& chosen)
{
    TableLayout layout;
    const qsizetype searched = std::min(table.rowCount(), kHeaderSearchRows);
    for (qsizetype r = 0; r < searched && layout.headerRow < 0; ++r) {
        if (isHeader(table.row(r)))
            layout.headerRow = r;
    }
    if (layout.headerRow >= 0) {
        layout.header = table.row(layout.headerRow).cells();
        // Chosen roles replace the header's, but the header row still marks where the data starts
        // and is kept for spotting its repeats.
        layout.roles = chosen ? *chosen : headerRoles(table, layout.headerRow);
        layout.firstDataRow = layout.headerRow + 1;
    } else if (chosen) {
        layout.roles = *chosen;
        layout.firstDataRow = firstDated(table, layout.roles, 0);
    } else {
        qsizetype first = 0;
        // Without a header or chosen roles, the first row with text is all there is to go by; if
        // it is no bare movement, the table is refused.
        while (first < table.rowCount() && isBlankRow(table.row(first)))
            ++first;
        if (first == table.rowCount())
            return platform::Error{QStringLiteral("il file non contiene alcuna riga"), QString()};
        const auto bare = bareRoles(table.row(first));
        if (!bare)
            return platform::Error{
                QStringLiteral("nessuna intestazione riconosciuta (servono le colonne della data e "
                               "dell'importo, o di dare e avere): prima riga «%1»; indicare le "
                               "colonne con --colonne")
                    .arg(shownCells(table.row(first).cells())),
                QString()};
        layout.roles = *bare;
        layout.firstDataRow = first;
    }
    // Checked for all three ways of getting roles. bareRoles always holds a date and an amount, so
    // a refusal here concerns a header or chosen roles.
    if (const QString missing = missingRole(layout.roles); !missing.isEmpty())
        return layoutError(missing, shownCells(layout.header), chosen.has_value());
    // Without a header, the rows above the first movement are the title rows. For a bare table
    // those are blank and yield nothing.
    const qsizetype titleEnd = layout.headerRow >= 0 ? layout.headerRow : layout.firstDataRow;
    for (qsizetype r = 0; r < titleEnd; ++r)
        readTitleRow(table.row(r), &layout);
    return layout;
}

} // namespace statements
