/*
 * Turns the text that statement files carry into checked values: amounts into whole cents,
 * instants into Italian calendar days, account names into comparable digit keys, name and detail
 * into one description. A refusal comes back as an empty optional with its reason, as a
 * platform::Error or as a non-empty fault text. Matching an account takes two steps: foundAccount
 * makes a key from what the file writes, then chooseAccount compares the keys with the account's
 * own number.
 */
#include "statements/ofxcamtvalues.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>

namespace statements::recordvalues
{

namespace
{

// As everywhere in the program: an amount of ten thousand billion euro or more is refused.
constexpr std::int64_t kAmountLimitCents = 1'000'000'000'000'000LL;

QString quoted(QStringView text)
{
    // At most 40 characters of the file's text go into a message, however long the field is.
    return QStringLiteral("«%1»").arg(text.left(40));
}

QTimeZone italy()
{
    static const QTimeZone rome("Europe/Rome");
    // Without time zone data on the machine the zone is invalid; UTC then still yields valid
    // dates, though not always the Italian day.
    return rome.isValid() ? rome : QTimeZone::utc();
}

// Only ASCII digits count, so letters and separators vanish: "000004827" and "4827" both give
// 4827. A text with no digit but zeros gives an empty string, which chooseAccount takes as no
// number.
QString digitsOf(QStringView text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    qsizetype zeros = 0;
    while (zeros < digits.size() && digits.at(zeros) == u'0')
        ++zeros;
    return digits.mid(zeros);
}

} // namespace

// Gathers the whole part and the first two decimals apart, then applies the refusals. "12,5" gives
// units 12 and fraction 5, raised to 50, hence 1250; "12.3400" gives 1234. *why is written only on
// a refusal.
std::optional<std::int64_t> readCents(QStringView text, bool signedAllowed, QString* why)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty()) {
        *why = QStringLiteral("l'importo è vuoto");
        return std::nullopt;
    }
    qsizetype at = 0;
    bool negative = false;
    if (t.front() == u'-' || t.front() == u'+') {
        if (!signedAllowed) {
            *why = QStringLiteral("l'importo %1 ha un segno, che qui non si scrive").arg(quoted(t));
            return std::nullopt;
        }
        negative = t.front() == u'-';
        at = 1;
    }
    std::int64_t units = 0;
    int integerDigits = 0;
    int decimals = 0;
    std::int64_t fraction = 0; // the first two decimals
    bool mark = false;
    bool tooLarge = false;
    bool subCent = false;
    for (; at < t.size(); ++at) {
        const QChar c = t.at(at);
        // One mark is taken: in "1.234,56" the comma finds mark already set, and the text is
        // refused as not a number.
        if ((c == u'.' || c == u',') && !mark) {
            mark = true;
        } else if (c >= u'0' && c <= u'9') {
            const int digit = c.unicode() - u'0';
            if (!mark) {
                ++integerDigits;
                // Stops growing well before an overflow; the limit below refuses it anyway.
                if (units >= kAmountLimitCents)
                    tooLarge = true;
                else
                    units = units * 10 + digit;
            } else if (++decimals <= 2) {
                fraction = fraction * 10 + digit;
            } else if (digit != 0) {
                subCent = true;
            }
        } else {
            *why = QStringLiteral("l'importo %1 non è un numero").arg(quoted(t));
            return std::nullopt;
        }
    }
    // A sign or a mark alone gets here without a digit; ".5" and "5." pass, as 50 and 500 cents.
    if (integerDigits + decimals == 0) {
        *why = QStringLiteral("l'importo %1 non è un numero").arg(quoted(t));
        return std::nullopt;
    }
    if (subCent) {
        *why = QStringLiteral("l'importo %1 ha frazioni di centesimo: si importano soltanto "
                              "centesimi interi")
                   .arg(quoted(t));
        return std::nullopt;
    }
    if (decimals == 1)
        fraction *= 10;
    // Compared in euro before multiplying: the highest amount accepted is 9999999999999.99, so
    // neither units * 100 nor the negation can overflow.
    if (tooLarge || units >= kAmountLimitCents / 100) {
        *why = QStringLiteral("l'importo %1 è troppo grande (diecimila miliardi o più)")
                   .arg(quoted(t));
        return std::nullopt;
    }
    const std::int64_t cents = units * 100 + fraction;
    return negative ? -cents : cents;
}

QDate dayInItaly(QDate date, QTime time, int offsetSeconds)
{
    // 23:30 UTC on 31 January is 00:30 on 1 February in Italy, so the written date alone would
    // give the wrong day.
    return QDateTime(date, time, QTimeZone(offsetSeconds)).toTimeZone(italy()).date();
}

FoundAccount foundAccount(const QString& written)
{
    const QString shown = written.simplified();
    if (shown.isEmpty())
        return {QStringLiteral("(senza numero)"), QString()};
    return {shown, digitsOf(shown)};
}

platform::Result<QStringList> chooseAccount(const QVector<FoundAccount>& found,
                                            const QString& accountDigits)
{
    const QString digits = digitsOf(accountDigits);
    QStringList shown;
    QStringList matching; // keys, each once
    QStringList matchingShown;
    QString longest;
    for (const FoundAccount& account : found) {
        if (!shown.contains(account.shown))
            shown << account.shown;
        // Every string ends with an empty one, so an account number without digits would otherwise
        // match each key.
        if (!digits.isEmpty() && !account.key.isEmpty() && account.key.endsWith(digits) &&
            !matching.contains(account.key)) {
            matching << account.key;
            matchingShown << account.shown;
            if (account.key.size() > longest.size())
                longest = account.key;
        }
    }
    // Both texts go into one arg call, so a "%1" that came from the file is not taken for a
    // placeholder.
    const QString detail = QStringLiteral("accounts %1, account digits %2")
                               .arg(shown.join(QStringLiteral(", ")), accountDigits);
    if (digits.isEmpty())
        return platform::Error{QStringLiteral("Il numero del conto non è noto: non si può sapere "
                                              "quale estratto del file sia il suo."),
                               detail};
    // The account's number alone (000004827) and its IBAN are one account: the one ends the other.
    const bool oneAccount = std::all_of(matching.cbegin(), matching.cend(),
                                        [&](const QString& key) { return longest.endsWith(key); });
    // Keys 4827 and 604827 pass, since the first ends the longest. With 14827 and 24827 neither
    // ends the other: they are two accounts, and the choice is refused.
    if (!matching.isEmpty() && oneAccount)
        return matching;
    if (!matching.isEmpty())
        return platform::Error{
            QStringLiteral("Il file contiene gli estratti di conti diversi il cui numero finisce "
                           "con %1 (%2): non si può sapere quale sia questo conto.")
                .arg(digits, matchingShown.join(QStringLiteral(", "))),
            detail};
    if (shown.size() == 1)
        return platform::Error{
            QStringLiteral("Il file è l'estratto del conto %1, non del conto %2: il numero del "
                           "conto nel file deve finire con %2.")
                .arg(shown.front(), digits),
            detail};
    // Also reached when no account was found at all; the list in the message is then empty.
    return platform::Error{QStringLiteral("Il file contiene gli estratti dei conti %1, nessuno del "
                                          "conto %2: il numero del conto nel file deve finire "
                                          "con %2.")
                               .arg(shown.join(QStringLiteral(", ")), digits),
                           detail};
}

QString joinDescription(const QString& name, const QString& detail)
{
    const QString n = name.simplified();
    const QString d = detail.simplified();
    // Covers an empty name and two identical texts; where both are empty, so is the result.
    if (n.isEmpty() || d == n)
        return d;
    return d.isEmpty() ? n : n + QStringLiteral(" - ") + d;
}

QString descriptionFault(const QString& description)
{
    // Tab, line feed and carriage return are the only characters below 0x20 let through; the first
    // offending one decides the message.
    for (const QChar c : description) {
        if (c.unicode() == 0)
            return QStringLiteral("la descrizione contiene un carattere nullo (NUL)");
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return QStringLiteral("la descrizione contiene un carattere di controllo");
    }
    return QString();
}

platform::Error foreignCurrency(const QString& code)
{
    return {QStringLiteral("Il file ha movimenti in %1: si importano soltanto movimenti in euro "
                           "(EUR).")
                .arg(code),
            QStringLiteral("currency ") + code};
}

} // namespace statements::recordvalues
