/*
 * Judges the values of a parsed OFX file and builds one StatementRead from them. readOfx first
 * refuses a file without a bank statement, then chooses the account among all the statements, and
 * then hands each transaction and balance of the chosen ones to takeTransaction and takeBalance,
 * which add to the same StatementRead. Faults have three weights: a wrong account or statement
 * currency refuses the file, a bad transaction becomes a problem, and a bad balance or a statement
 * left aside becomes a note.
 */
#include "statements/recordstatements.h"

#include "statements/ofxcamtvalues.h"
#include "statements/ofxparser.h"

#include <QSet>

// OFX: the structure is read by our own linear reader (ofxparser.cpp), the values judged here.
// CAMT.053 is in camtstatement.cpp.
namespace statements
{

namespace
{

using namespace recordvalues;

// Cut to 40 characters, so that a long value from the file does not fill the message.
QString quoted(QStringView text)
{
    return QStringLiteral("«%1»").arg(text.left(40));
}

// Accepts ASCII digits alone and refuses an empty text. toInt would also take a sign, so "+-5" has
// to be stopped here.
bool allDigits(QStringView text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

// The offset inside "[+1:CET]", "[-5:EST]", "[5.30:IST]", "[0]", in seconds.
std::optional<int> zoneOffset(QStringView zone)
{
    if (!zone.startsWith(u'[') || !zone.endsWith(u']'))
        return std::nullopt;
    QStringView offset = zone.sliced(1, zone.size() - 2);
    if (const qsizetype colon = offset.indexOf(u':'); colon >= 0)
        offset = offset.left(colon);
    // The sign is held apart so that it covers the minutes too: "[-3.30]" gives -(3 * 3600 + 30 *
    // 60) = -12600.
    int sign = 1;
    if (offset.startsWith(u'-') || offset.startsWith(u'+')) {
        sign = offset.startsWith(u'-') ? -1 : 1;
        offset = offset.sliced(1);
    }
    QStringView hours = offset;
    int minutes = 0;
    if (const qsizetype dot = offset.indexOf(u'.'); dot >= 0) {
        hours = offset.left(dot);
        const QStringView part = offset.sliced(dot + 1);
        if (!allDigits(part) || part.size() > 2)
            return std::nullopt;
        // One decimal is a tenth of an hour (5.5); two are minutes (5.30).
        minutes = part.size() == 1 ? part.toInt() * 6 : part.toInt();
    }
    // An offset without hours, such as "[+:CET]", fails in allDigits. Hours stop at 14, the
    // furthest a zone in use runs ahead of UTC.
    if (!allDigits(hours) || hours.size() > 2 || hours.toInt() > 14 || minutes > 59)
        return std::nullopt;
    return sign * (hours.toInt() * 3600 + minutes * 60);
}

// An OFX date: YYYYMMDD, then optionally HHMM or HHMMSS, decimals of the second and the zone.
// A date with a time and a zone is a moment, whose day in Italy is the movement's day; a date
// alone, at midnight or without a zone is the day it names.
std::optional<QDate> ofxDate(QStringView text, QString* why)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty()) {
        *why = QStringLiteral("la data è vuota");
        return std::nullopt;
    }
    // The count of leading digits tells the form: 8 for a date, 12 with hours and minutes, 14 with
    // seconds. "20240131120000.000[+1:CET]" has 14 digits, a fraction of 4 characters and the zone
    // as the rest.
    qsizetype digits = 0;
    while (digits < t.size() && t.at(digits) >= u'0' && t.at(digits) <= u'9')
        ++digits;
    QStringView rest = t.sliced(digits);
    qsizetype fraction = 0;
    if (digits > 8 && rest.startsWith(u'.')) {
        // The point itself counts as 1, so a fraction of exactly 1 is a point without decimals,
        // refused below.
        fraction = 1;
        while (fraction < rest.size() && rest.at(fraction).isDigit())
            ++fraction;
    }
    rest = rest.sliced(fraction);
    // Without a zone the 0 is a mere placeholder that passes the check; such a date returns before
    // the offset is used.
    const std::optional<int> offset = rest.isEmpty() ? std::optional<int>(0) : zoneOffset(rest);
    if ((digits != 8 && digits != 12 && digits != 14) || (fraction == 1) || !offset) {
        *why = QStringLiteral("la data %1 non è nella forma AAAAMMGG").arg(quoted(t));
        return std::nullopt;
    }
    // The slices stay inside the text because the digit count was checked first.
    const QDate date(t.left(4).toInt(), t.sliced(4, 2).toInt(), t.sliced(6, 2).toInt());
    if (!date.isValid()) {
        *why = QStringLiteral("la data %1 non esiste").arg(quoted(t));
        return std::nullopt;
    }
    if (date.year() < 1900 || date.year() > 2199) {
        *why = QStringLiteral("la data %1 è fuori dagli anni ammessi (1900-2199)").arg(quoted(t));
        return std::nullopt;
    }
    if (digits == 8)
        return date;
    const QTime time(t.sliced(8, 2).toInt(), t.sliced(10, 2).toInt(),
                     digits == 14 ? t.sliced(12, 2).toInt() : 0);
    if (!time.isValid()) {
        *why = QStringLiteral("l'ora della data %1 non esiste").arg(quoted(t));
        return std::nullopt;
    }
    // Midnight is taken as no time given. Converted, "20240131000000[+9:JST]" would slip back to
    // 30 January.
    if (rest.isEmpty() || time == QTime(0, 0))
        return date;
    // "20240131200000[-5:EST]" is 01:00 UTC on 1 February, 02:00 in Italy, so the movement falls
    // on 1 February.
    return dayInItaly(date, time, *offset);
}

void checkRepeated(const ofx::Value& value, const char* tag, QStringList* reasons)
{
    if (value.repeated)
        reasons->push_back(QStringLiteral("%1 indicato due volte").arg(QLatin1String(tag)));
}

// A movement, or the reasons it cannot be one (joined into one problem of its place).
void takeTransaction(const ofx::Transaction& t, StatementRead* read)
{
    const SourcePlace place{t.ordinal, t.fitid.text.value_or(QString())};
    // Reasons are gathered to the end instead of stopping at the first, so one problem tells
    // everything wrong with the movement.
    QStringList reasons;
    checkRepeated(t.posted, "DTPOSTED", &reasons);
    checkRepeated(t.amount, "TRNAMT", &reasons);
    checkRepeated(t.name, "NAME", &reasons);
    checkRepeated(t.memo, "MEMO", &reasons);
    checkRepeated(t.fitid, "FITID", &reasons);
    QString why;
    std::optional<QDate> date;
    if (!t.posted.text)
        reasons << QStringLiteral("manca la data (DTPOSTED)");
    else if (date = ofxDate(*t.posted.text, &why); !date)
        reasons << why;
    std::optional<std::int64_t> cents;
    if (!t.amount.text)
        reasons << QStringLiteral("manca l'importo (TRNAMT)");
    else if (cents = readCents(*t.amount.text, true, &why); !cents)
        reasons << why;
    // A transaction that states no currency passes, its statement's currency having been checked
    // in readOfx. One stated but blank is refused.
    for (const QString& currency : t.currencies) {
        const QString code = currency.trimmed().toUpper();
        if (code != u"EUR")
            reasons << QStringLiteral("importo in un'altra valuta (%1): si importano soltanto "
                                      "movimenti in euro (EUR)")
                           .arg(code.isEmpty() ? QStringLiteral("non indicata") : code);
    }
    // The payee's name stands in when NAME is absent, not when it is present but empty.
    const QString name = t.name.text ? *t.name.text : t.payeeName.text.value_or(QString());
    const QString description = joinDescription(name, t.memo.text.value_or(QString()));
    if (const QString fault = descriptionFault(description); !fault.isEmpty())
        reasons << fault;
    if (!reasons.isEmpty()) {
        read->problems.push_back({place, reasons.join(QStringLiteral("; "))});
        return;
    }
    // Both optionals hold a value here: each way of leaving one empty has added a reason and
    // returned above.
    read->movements.push_back({place, *date, *cents, description, std::nullopt});
}

// The closing balance of the latest of the account's statements that states one.
void takeBalance(const ofx::Statement& s, StatementRead* read)
{
    if (!s.balanceAmount.text)
        return;
    QString why;
    const std::optional<std::int64_t> cents = readCents(*s.balanceAmount.text, true, &why);
    if (!cents) {
        read->notes << QStringLiteral("saldo finale non considerato: %1").arg(why);
        return;
    }
    // A missing or unreadable date leaves the balance undated instead of dropping it.
    const QDate date =
        s.balanceDate.text ? ofxDate(*s.balanceDate.text, &why).value_or(QDate()) : QDate();
    const std::optional<StatedBalance>& kept = read->closingBalance;
    // A dated balance gives way to one of the same or a later date, so on equal dates the later in
    // the file wins. An undated one gives way to whatever follows, and never replaces a dated one.
    if (!kept || !kept->date.isValid() || (date.isValid() && date >= kept->date))
        read->closingBalance = StatedBalance{date, *cents};
}

platform::Error unreadable(const QString& why)
{
    // why is set inside a sentence that adds its own full stop, so it is passed without one.
    return {QStringLiteral("Il file non è un estratto conto OFX leggibile: %1.").arg(why),
            QStringLiteral("OFX refused: ") + why};
}

} // namespace

platform::Result<StatementRead> readOfx(const QByteArray& bytes, const QString& accountDigits)
{
    if (bytes.isEmpty())
        return platform::Error{QStringLiteral("Il file è vuoto."), QStringLiteral("empty file")};
    auto parsed = ofx::parse(bytes);
    if (!parsed)
        return parsed.error();
    const ofx::Document& document = parsed.value();
    // These refusals need a file with no bank statement at all; beside one, the same counts lead
    // to the notes further down.
    if (document.statements.isEmpty() && document.investmentStatements > 0)
        return platform::Error{QStringLiteral("Il file è un estratto conto di investimenti, non di "
                                              "un conto corrente: non si importa."),
                               QStringLiteral("INVSTMTRS only")};
    if (document.statements.isEmpty() && document.cardStatements > 0)
        return platform::Error{QStringLiteral("Il file è l'estratto conto di una carta di credito, "
                                              "non di un conto corrente: non si importa."),
                               QStringLiteral("CCSTMTRS only")};
    if (document.statements.isEmpty())
        return unreadable(QStringLiteral("non contiene l'estratto di un conto (<STMTRS>)"));
    QVector<FoundAccount> found;
    for (const ofx::Statement& s : document.statements) {
        // With two accounts or currencies in one statement, none of its movements could be placed,
        // so the whole file is refused.
        if (s.account.repeated || s.currency.repeated)
            return unreadable(QStringLiteral("un estratto indica due volte il conto o la valuta"));
        // One entry for each statement, in the same order: the loop below pairs found.at(i) with
        // statement i.
        found << foundAccount(s.account.text.value_or(QString()));
    }
    const platform::Result<QStringList> chosen = chooseAccount(found, accountDigits);
    if (!chosen)
        return chosen.error();
    StatementRead read;
    read.format = QStringLiteral("OFX");
    read.marksDebitCredit = true;
    if (document.investmentStatements > 0)
        read.notes << QStringLiteral("estratto conto di investimenti lasciato da parte: non è di "
                                     "un conto corrente");
    if (document.cardStatements > 0)
        read.notes << QStringLiteral(
            "estratto conto di una carta di credito lasciato da parte: non "
            "è di un conto corrente");
    if (document.windows1252)
        read.notes << QStringLiteral("testo letto nella codifica Windows-1252");
    // Several statements of one account, such as one a month, give a single note.
    QSet<QString> noted;
    for (qsizetype i = 0; i < document.statements.size(); ++i) {
        const ofx::Statement& s = document.statements.at(i);
        const QString& shown = found.at(i).shown;
        if (!chosen.value().contains(found.at(i).key)) {
            if (!noted.contains(shown))
                read.notes << QStringLiteral("estratto del conto %1 lasciato da parte: non è di "
                                             "questo conto")
                                  .arg(shown);
            noted.insert(shown);
            // Skipped before the currency check, so another account's statement in dollars does
            // not refuse the file.
            continue;
        }
        const QString currency = s.currency.text.value_or(QString()).trimmed().toUpper();
        const QString euro = QStringLiteral("valuta non indicata: presa come euro");
        // The note is looked up by its text, so it appears once however many statements lack a
        // currency.
        if (currency.isEmpty() && !read.notes.contains(euro))
            read.notes << euro;
        else if (!currency.isEmpty() && currency != u"EUR")
            return foreignCurrency(currency);
        if (!noted.contains(shown))
            read.notes << QStringLiteral("conto indicato nel file: %1").arg(shown);
        noted.insert(shown);
        for (const ofx::Transaction& t : s.transactions)
            takeTransaction(t, &read);
        takeBalance(s, &read);
    }
    return read;
}

} // namespace statements
