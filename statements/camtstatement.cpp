/*
 * Turns the bytes of a CAMT.053 bank statement into movements, left-out entries, problems and a
 * closing balance. readCamt has CamtReader walk the whole XML and collect each statement as raw
 * text, then keeps the statements of the account asked for and judges their entries and balances.
 * The split lets malformed XML fail the whole file, while a bad date or amount makes one entry a
 * problem and the rest is still read. The reader knows its place by a path of element names and
 * stores an element's text at its end tag. Statements of one account add to the same
 * StatementRead, in file order.
 */
#include "statements/ofxcamtvalues.h"
#include "statements/recordstatements.h"

#include <QSet>
#include <QXmlStreamReader>

// CAMT.053 (ISO 20022 bank to customer statement, any camt.053.001 version) read with
// QXmlStreamReader in one pass: a document with a DTD is refused before anything of it is read,
// so no entity of the file's own is ever expanded.
namespace statements
{

namespace
{

using namespace recordvalues;

// With 64 elements open, one more start tag ends the read with an error, so lengths_ stays
// bounded.
constexpr int kMaxDepth = 64;
const QString kStatementPath = QStringLiteral("Document/BkToCstmrStmt/Stmt");

// Whether path is the statement's element or one inside it.
bool inStatement(const QString& path)
{
    // The prefix alone would also match an element named StmtX, so the path must end there or go
    // on with a slash.
    return path.startsWith(kStatementPath) &&
           (path.size() == kStatementPath.size() || path.at(kStatementPath.size()) == u'/');
}

// Values stay as the file's text, empty where not given, until takeEntry checks them.
struct CamtEntry {
    std::int64_t ordinal = 0; // its place among the file's entries, from 1
    QString amount, currency, direction, status, bookingDate, bookingDateTime;
    QString servicerReference, entryReference, additionalInfo;
    int transactions = 0;
    QString debtor, creditor, unstructured; // of its first transaction's details
    QStringList repeated;                   // the entry's own values it gives more than once
};

struct CamtBalance {
    QString code, amount, currency, direction, date, dateTime;
};

// closing keeps the file's order, which decides between balances of the same day in takeBalance.
struct CamtStatement {
    QString account, currency;
    QVector<CamtEntry> entries;
    QVector<CamtBalance> closing; // CLBD
};

// A transaction's details, as they are read.
struct CamtDetails {
    QString debtor, creditor, unstructured;
};

// Cut at 40 characters, so a long value from the file cannot swell a message.
QString quoted(QStringView text)
{
    return QStringLiteral("«%1»").arg(text.left(40));
}

// why is set inside the Italian sentence before its full stop, so callers pass a clause without
// one.
platform::Error notCamt(const QString& why, const QString& detail)
{
    return {QStringLiteral("Il file non è un estratto conto CAMT.053 leggibile: %1.").arg(why),
            detail};
}

// Good for one run: path_, text_ and the collected statements are not reset, so another file needs
// a new object.
class CamtReader
{
public:
    explicit CamtReader(const QByteArray& bytes) : xml_(bytes) {}
    platform::Result<QVector<CamtStatement>> run();

private:
    std::optional<platform::Error> start();
    void end(QStringView rel, const QString& text);
    void endEntry(QStringView rel, const QString& text);
    void endBalance(QStringView rel, const QString& text);

    QXmlStreamReader xml_;
    // Local names of the open elements joined by slashes, such as
    // Document/BkToCstmrStmt/Stmt/Ntry.
    QString path_;
    // The length path_ had before each open element was added: its size is the depth, its last
    // value what path_ is cut back to at the end tag.
    QVector<qsizetype> lengths_;
    // The characters since the last start or end tag, so a parent's text does not take in a
    // child's.
    QString text_;
    QVector<CamtStatement> statements_;
    // This and the next two hold a value only while a Stmt, Ntry or Bal is open; the end handlers
    // store nothing without it.
    std::optional<CamtStatement> statement_;
    std::optional<CamtEntry> entry_;
    std::optional<CamtBalance> balance_;
    // Filled for each transaction but copied into the entry for the first alone; emptied at each
    // TxDtls start tag so that no name carries over.
    CamtDetails details_;
    // Runs on across statements, those of other accounts included, so an ordinal names one entry
    // in the whole file.
    std::int64_t ordinal_ = 0;
};

platform::Result<QVector<CamtStatement>> CamtReader::run()
{
    while (!xml_.atEnd()) {
        switch (xml_.readNext()) {
        case QXmlStreamReader::DTD:
            return notCamt(QStringLiteral("contiene una dichiarazione DTD, che un estratto "
                                          "conto non ha"),
                           QStringLiteral("DTD refused"));
        case QXmlStreamReader::EntityReference:
            return notCamt(QStringLiteral("contiene un'entità non dichiarata"),
                           QStringLiteral("entity reference"));
        case QXmlStreamReader::StartElement:
            if (auto error = start())
                return *error;
            break;
        case QXmlStreamReader::Characters:
            // One element's text may come in several tokens, for example around a comment, so it
            // is appended.
            text_ += xml_.text();
            break;
        case QXmlStreamReader::EndElement: {
            // The text is filed by end while path_ still names the closing element; path_ is
            // shortened only afterwards.
            const QString text = text_.trimmed();
            text_.clear();
            // For Stmt itself path_ has 27 characters, so qMin gives 27 and rel is empty; for
            // Stmt/Ntry/Amt it gives 28 and rel is Ntry/Amt.
            if (inStatement(path_))
                end(QStringView(path_).sliced(qMin(path_.size(), kStatementPath.size() + 1)), text);
            path_.truncate(lengths_.takeLast());
            break;
        }
        default:
            break;
        }
    }
    // Malformed or cut-off XML ends the loop just as a complete document does, so the error is
    // asked for here, before any statement is handed out.
    if (xml_.hasError())
        return notCamt(QStringLiteral("non è XML valido alla riga %1").arg(xml_.lineNumber()),
                       xml_.errorString());
    if (statements_.isEmpty())
        return notCamt(QStringLiteral("non contiene estratti (Stmt)"), QStringLiteral("no Stmt"));
    return statements_;
}

// The document must be Document/BkToCstmrStmt of a camt.053 namespace (or of none).
std::optional<platform::Error> CamtReader::start()
{
    // The name without its prefix, so prefixed elements give the same paths. The namespace is
    // checked on the root alone.
    const QString name = xml_.name().toString();
    if (lengths_.size() >= kMaxDepth)
        return notCamt(QStringLiteral("più di %1 elementi uno dentro l'altro").arg(kMaxDepth),
                       QStringLiteral("too deep"));
    if (lengths_.isEmpty()) {
        const QStringView space = xml_.namespaceUri();
        if (name != u"Document" ||
            !(space.isEmpty() || space.startsWith(u"urn:iso:std:iso:20022:tech:xsd:camt.053.")))
            return notCamt(
                QStringLiteral("il documento è %1 %2").arg(quoted(name), quoted(space.toString())),
                QStringLiteral("root ") + name + u' ' + space.toString());
    } else if (path_ == u"Document" && name != u"BkToCstmrStmt") {
        return notCamt(QStringLiteral("il documento contiene %1, non un estratto conto "
                                      "(BkToCstmrStmt)")
                           .arg(quoted(name)),
                       QStringLiteral("Document/") + name);
    }
    // One push for each accepted start tag, which takeLast at the end tag relies on. Below
    // Document, 8 is pushed before path_ becomes Document/BkToCstmrStmt.
    lengths_.push_back(path_.size());
    if (!path_.isEmpty())
        path_ += u'/';
    path_ += name;
    text_.clear();
    // Stmt itself returns here because the slice further down starts one past the end of its path.
    if (path_ == kStatementPath) {
        statement_.emplace();
        return std::nullopt;
    }
    if (!statement_ || !inStatement(path_))
        return std::nullopt;
    const QStringView rel = QStringView(path_).sliced(kStatementPath.size() + 1);
    if (rel == u"Ntry") {
        entry_.emplace();
        entry_->ordinal = ++ordinal_;
    } else if (rel == u"Bal") {
        balance_.emplace();
    } else if (rel == u"Ntry/NtryDtls/TxDtls" && entry_) {
        details_ = CamtDetails{};
    } else if (rel == u"Ntry/Amt" && entry_) {
        // Attributes are at hand only at the start tag; the amount's text follows in endEntry.
        entry_->currency = xml_.attributes().value(QStringLiteral("Ccy")).toString();
    } else if (rel == u"Bal/Amt" && balance_) {
        balance_->currency = xml_.attributes().value(QStringLiteral("Ccy")).toString();
    }
    return std::nullopt;
}

// The first non-empty value stands and later ones are passed over, as with the account, where IBAN
// and Othr/Id share a field.
void setOnce(QString* field, const QString& text)
{
    if (field->isEmpty())
        *field = text;
}

// A value a movement depends on: given twice, which of the two holds cannot be told.
void setValue(QString* field, const QString& text, const char* name, QStringList* repeated)
{
    // takeEntry starts its reasons from repeated, so a booked entry with such a value is not
    // imported, even if both values are equal.
    if (!field->isEmpty())
        *repeated << QStringLiteral("%1 indicato due volte").arg(QLatin1String(name));
    *field = text;
}

void CamtReader::end(QStringView rel, const QString& text)
{
    if (!statement_)
        return;
    if (rel.isEmpty()) {
        statements_.push_back(std::move(*statement_));
        statement_.reset();
    } else if (rel == u"Acct/Id/IBAN" || rel == u"Acct/Id/Othr/Id") {
        setOnce(&statement_->account, text);
    } else if (rel == u"Acct/Ccy") {
        statement_->currency = text;
    } else if (rel.startsWith(u"Ntry")) {
        endEntry(rel, text);
    } else if (rel.startsWith(u"Bal")) {
        endBalance(rel, text);
    }
}

// In the newer form Sts/Cd closes first and fills the status, then Sts closes with blanks only:
// the check for empty text keeps that from erasing the code or counting as a repeat.
void CamtReader::endEntry(QStringView rel, const QString& text)
{
    if (!entry_)
        return;
    CamtEntry& e = *entry_;
    const QStringView parties = u"Ntry/NtryDtls/TxDtls/RltdPties/";
    if (rel == u"Ntry") {
        // e refers to the object inside entry_, so it is moved out before reset destroys it.
        statement_->entries.push_back(std::move(e));
        entry_.reset();
    } else if (rel == u"Ntry/Amt") {
        setValue(&e.amount, text, "Amt", &e.repeated);
    } else if (rel == u"Ntry/CdtDbtInd") {
        setValue(&e.direction, text, "CdtDbtInd", &e.repeated);
    } else if (rel == u"Ntry/Sts" || rel == u"Ntry/Sts/Cd" || rel == u"Ntry/Sts/Prtry") {
        // Before version 08 the status is Sts itself; from 08 on it is Sts/Cd.
        if (!text.isEmpty())
            setValue(&e.status, text, "Sts", &e.repeated);
    } else if (rel == u"Ntry/BookgDt/Dt" || rel == u"Ntry/BookgDt/DtTm") {
        // Dt and DtTm go to separate fields, so one of each is no repeat.
        setValue(rel.endsWith(u"Tm") ? &e.bookingDateTime : &e.bookingDate, text, "BookgDt",
                 &e.repeated);
    } else if (rel == u"Ntry/AcctSvcrRef") {
        e.servicerReference = text;
    } else if (rel == u"Ntry/NtryRef") {
        e.entryReference = text;
    } else if (rel == u"Ntry/AddtlNtryInf") {
        e.additionalInfo = text;
    } else if (rel.startsWith(parties)) {
        // The party's name is Dbtr/Nm before version 08 and Dbtr/Pty/Nm from 08 on.
        const QStringView party = rel.sliced(parties.size());
        if (party == u"Dbtr/Nm" || party == u"Dbtr/Pty/Nm")
            setOnce(&details_.debtor, text);
        else if (party == u"Cdtr/Nm" || party == u"Cdtr/Pty/Nm")
            setOnce(&details_.creditor, text);
    } else if (rel == u"Ntry/NtryDtls/TxDtls/RmtInf/Ustrd") {
        // Several Ustrd elements are joined in file order: "INV 12" and "MAY" give "INV 12 MAY".
        details_.unstructured +=
            (details_.unstructured.isEmpty() ? QString() : QStringLiteral(" ")) + text;
    } else if (rel == u"Ntry/NtryDtls/TxDtls") {
        // Later transactions are only counted; entryDescription uses the count to recognise a
        // grouped entry.
        if (++e.transactions == 1) {
            e.debtor = details_.debtor;
            e.creditor = details_.creditor;
            e.unstructured = details_.unstructured;
        }
    }
}

void CamtReader::endBalance(QStringView rel, const QString& text)
{
    if (!balance_)
        return;
    if (rel == u"Bal") {
        // Balances of other types are dropped here, once the whole Bal has been read and its code
        // is known.
        if (balance_->code.toUpper() == u"CLBD")
            statement_->closing.push_back(*balance_);
        balance_.reset();
    } else if (rel == u"Bal/Tp/CdOrPrtry/Cd") {
        balance_->code = text;
    } else if (rel == u"Bal/Amt") {
        balance_->amount = text;
    } else if (rel == u"Bal/CdtDbtInd") {
        balance_->direction = text;
    } else if (rel == u"Bal/Dt/Dt") {
        balance_->date = text;
    } else if (rel == u"Bal/Dt/DtTm") {
        balance_->dateTime = text;
    }
}

// Gives nothing when the text is too short, so callers may ask before they have checked the
// length.
std::optional<int> twoDigits(QStringView t, qsizetype at)
{
    if (at + 2 > t.size() || !t.at(at).isDigit() || !t.at(at + 1).isDigit())
        return std::nullopt;
    return t.sliced(at, 2).toInt();
}

// An ISO date (2026-01-05, a zone after it aside) or date and time (2026-01-05T23:30:00.000+01:00):
// a moment with a zone is its day in Italy; without one, the day it names.
std::optional<QDate> isoDate(QStringView text, bool withTime, QString* why)
{
    const QStringView t = text.trimmed();
    const auto wrong = [&]() {
        *why = QStringLiteral("la data %1 non è nella forma AAAA-MM-GG").arg(quoted(t));
        return std::nullopt;
    };
    // The calls at 0 and 2 together cover the four digits of the year.
    if (t.size() < 10 || t.at(4) != u'-' || t.at(7) != u'-' || !twoDigits(t, 0) ||
        !twoDigits(t, 2) || !twoDigits(t, 5) || !twoDigits(t, 8))
        return wrong();
    const QDate date(t.left(4).toInt(), t.sliced(5, 2).toInt(), t.sliced(8, 2).toInt());
    if (!date.isValid()) {
        *why = QStringLiteral("la data %1 non esiste").arg(quoted(t));
        return std::nullopt;
    }
    if (date.year() < 1900 || date.year() > 2199) {
        *why = QStringLiteral("la data %1 è fuori dagli anni ammessi (1900-2199)").arg(quoted(t));
        return std::nullopt;
    }
    QStringView rest = t.sliced(10);
    QTime time(0, 0);
    if (withTime) {
        // Positions count from the T: in T23:30:00 the hours are at 1, the minutes at 4 and the
        // seconds at 7.
        const auto h = twoDigits(rest, 1), m = twoDigits(rest, 4), s = twoDigits(rest, 7);
        if (rest.size() < 9 || rest.at(0) != u'T' || rest.at(3) != u':' || rest.at(6) != u':' ||
            !h || !m || !s)
            return wrong();
        time = QTime(*h, *m, *s);
        if (!time.isValid()) {
            *why = QStringLiteral("l'ora della data %1 non esiste").arg(quoted(t));
            return std::nullopt;
        }
        rest = rest.sliced(9);
        // A fraction of a second cannot change the day, so its digits are skipped to reach the
        // zone.
        if (rest.startsWith(u'.')) {
            qsizetype n = 1;
            while (n < rest.size() && rest.at(n).isDigit())
                ++n;
            rest = rest.sliced(n);
        }
    }
    // Empty means that no zone was given, which is not the same as Z, an offset of 0.
    std::optional<int> offset;
    if (rest == u"Z") {
        offset = 0;
    } else if (rest.size() == 6 && (rest.at(0) == u'+' || rest.at(0) == u'-') &&
               rest.at(3) == u':' && twoDigits(rest, 1) && twoDigits(rest, 4)) {
        // In seconds: +01:00 gives 3600, and -05:30 gives -(5 * 3600 + 30 * 60) = -19800.
        offset =
            (rest.at(0) == u'-' ? -1 : 1) * (*twoDigits(rest, 1) * 3600 + *twoDigits(rest, 4) * 60);
    } else if (!rest.isEmpty()) {
        return wrong();
    }
    // 2026-01-05T23:30:00Z falls on 6 January, being 00:30 in Italy; without the Z it stays 5
    // January. A zone after a bare date is checked for its form but does not move the day.
    return withTime && offset ? dayInItaly(date, time, *offset) : date;
}

std::optional<QDate> entryDate(const CamtEntry& e, QString* why)
{
    // The plain date wins where both are given; if it is malformed, the date and time is not tried
    // instead.
    if (!e.bookingDate.isEmpty())
        return isoDate(e.bookingDate, false, why);
    if (!e.bookingDateTime.isEmpty())
        return isoDate(e.bookingDateTime, true, why);
    *why = QStringLiteral("manca la data di contabilizzazione (BookgDt)");
    return std::nullopt;
}

// The counterparty (the debtor of a credit, the creditor of a debit) before the remittance
// text, else the bank's own words for the entry; those first where it groups several transfers.
QString entryDescription(const CamtEntry& e)
{
    const QString direction = e.direction.toUpper();
    if (e.transactions > 1 && !e.additionalInfo.isEmpty())
        return e.additionalInfo.simplified();
    QString party = direction == u"DBIT" ? e.creditor : e.debtor;
    // Without a usable direction either party may serve, the debtor first: an entry left out by
    // its status is still listed with this description.
    if (direction != u"DBIT" && direction != u"CRDT")
        party = e.debtor.isEmpty() ? e.creditor : e.debtor;
    const QString description = joinDescription(party, e.unstructured);
    return description.isEmpty() ? e.additionalInfo.simplified() : description;
}

// A movement, an entry left out by its status, or the reasons it is neither.
void takeEntry(const CamtEntry& e, StatementRead* read)
{
    const SourcePlace place{e.ordinal,
                            e.servicerReference.isEmpty() ? e.entryReference : e.servicerReference};
    const QString description = entryDescription(e);
    const QString status = e.status.toUpper();
    // Status is settled before the other checks, so a pending entry without a date or in another
    // currency is left out and not reported as a problem.
    if (status == u"PDNG" || status == u"FUTR") {
        read->leftOut.push_back(
            {place, description, QStringLiteral("non ancora contabilizzato (%1)").arg(status)});
        return;
    }
    if (status == u"INFO") {
        read->leftOut.push_back(
            {place, description,
             QStringLiteral("soltanto informativo, non contabilizzato (INFO)")});
        return;
    }
    // Reasons are gathered instead of stopping at the first, so one problem names them all. An
    // empty list also means that date and cents hold values, which the dereferences at the end
    // rely on.
    QStringList reasons = e.repeated;
    if (status.isEmpty())
        reasons << QStringLiteral("manca lo stato della registrazione (Sts)");
    else if (status != u"BOOK")
        reasons << QStringLiteral("lo stato %1 non è né contabilizzato (BOOK) né in attesa (PDNG)")
                       .arg(quoted(e.status));
    QString why;
    const std::optional<QDate> date = entryDate(e, &why);
    if (!date)
        reasons << why;
    std::optional<std::int64_t> cents;
    if (e.amount.isEmpty())
        reasons << QStringLiteral("manca l'importo (Amt)");
    else if (cents = readCents(e.amount, false, &why); !cents)
        reasons << why;
    if (e.currency.trimmed().toUpper() != u"EUR")
        reasons << QStringLiteral("importo in %1: si importano soltanto movimenti in euro (EUR)")
                       .arg(e.currency.isEmpty() ? QStringLiteral("una valuta non indicata")
                                                 : e.currency);
    const QString direction = e.direction.toUpper();
    if (direction != u"CRDT" && direction != u"DBIT")
        reasons << QStringLiteral("il verso %1 non è né avere (CRDT) né dare (DBIT)")
                       .arg(quoted(e.direction));
    if (const QString fault = descriptionFault(description); !fault.isEmpty())
        reasons << fault;
    if (!reasons.isEmpty()) {
        read->problems.push_back({place, reasons.join(QStringLiteral("; "))});
        return;
    }
    // The sign carries the direction: a debit of 1250 cents is stored as -1250, a credit as 1250.
    read->movements.push_back(
        {place, *date, direction == u"DBIT" ? -*cents : *cents, description, std::nullopt});
}

// Called for each CLBD balance of the account's statements, with the best so far kept in read. An
// unusable one leaves a note and does not touch the movements.
void takeBalance(const CamtBalance& b, StatementRead* read)
{
    QString why;
    const std::optional<std::int64_t> cents = readCents(b.amount, false, &why);
    const QString direction = b.direction.toUpper();
    if (!cents || b.currency.trimmed().toUpper() != u"EUR" ||
        (direction != u"CRDT" && direction != u"DBIT")) {
        read->notes << QStringLiteral("saldo finale %1 %2 non considerato")
                           .arg(quoted(b.amount), quoted(b.currency));
        return;
    }
    // An unreadable date gives a null QDate and the balance can still be kept, though only until
    // another one comes.
    const QDate date =
        (b.date.isEmpty() ? isoDate(b.dateTime, true, &why) : isoDate(b.date, false, &why))
            .value_or(QDate());
    const std::optional<StatedBalance>& kept = read->closingBalance;
    // The latest day wins: with 31 January kept, 28 February replaces it, while 15 January or an
    // undated balance does not. On the same day the later one in the file wins.
    if (!kept || !kept->date.isValid() || (date.isValid() && date >= kept->date))
        read->closingBalance = StatedBalance{date, direction == u"DBIT" ? -*cents : *cents};
}

} // namespace

platform::Result<StatementRead> readCamt(const QByteArray& bytes, const QString& accountDigits)
{
    if (bytes.isEmpty())
        return platform::Error{QStringLiteral("Il file è vuoto."), QStringLiteral("empty file")};
    auto parsed = CamtReader(bytes).run();
    if (!parsed)
        return parsed.error();
    const QVector<CamtStatement>& statements = parsed.value();
    // Runs parallel to statements: found.at(i) is the account of statements.at(i).
    QVector<FoundAccount> found;
    for (const CamtStatement& s : statements)
        found << foundAccount(s.account);
    const platform::Result<QStringList> chosen = chooseAccount(found, accountDigits);
    if (!chosen)
        return chosen.error();
    StatementRead read;
    read.format = QStringLiteral("CAMT.053");
    read.marksDebitCredit = true;
    QSet<QString> noted;
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const CamtStatement& s = statements.at(i);
        const QString& shown = found.at(i).shown;
        const bool mine = chosen.value().contains(found.at(i).key);
        // One note for each account shown, however many statements the file holds for it.
        if (!noted.contains(shown))
            read.notes << (mine ? QStringLiteral("conto indicato nel file: %1").arg(shown)
                                : QStringLiteral("estratto del conto %1 lasciato da parte: non è "
                                                 "di questo conto")
                                      .arg(shown));
        noted.insert(shown);
        if (!mine)
            continue;
        // Checked after the account, so another account's statement in a foreign currency does not
        // refuse the file. For this account it refuses everything, earlier statements included;
        // with no currency stated, each entry's own decides.
        const QString currency = s.currency.trimmed().toUpper();
        if (!currency.isEmpty() && currency != u"EUR")
            return foreignCurrency(currency);
        for (const CamtEntry& e : s.entries)
            takeEntry(e, &read);
        for (const CamtBalance& b : s.closing)
            takeBalance(b, &read);
    }
    return read;
}

} // namespace statements
