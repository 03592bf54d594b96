/*
 * Turns the text of a date into ISO text and the text of an amount into whole cents, and checks
 * whether bytes are well-formed UTF-8. Both readers work on views into the caller's bytes,
 * narrowing them from the ends, so the text itself must outlive the call. An amount loses its sign
 * and currency marks, is split at the decimal mark, and has both halves checked before any
 * arithmetic; a date is scanned into three numbers whose order the form decides. A refusal writes
 * its reason through why, which must not be null, and success leaves it untouched. Nothing is kept
 * between calls.
 */
#include "statements/importtext.h"

#include <QDate>

namespace statements
{

namespace
{

// Exclusive limit: 9.999.999.999.999,99 is the largest amount that passes.
constexpr std::int64_t kAmountLimitCents = 1'000'000'000'000'000LL; // 1e13 euro

QByteArrayView trimmed(QByteArrayView t)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!t.isEmpty() && blank(t.front()))
        t = t.sliced(1);
    while (!t.isEmpty() && blank(t.back()))
        t.chop(1);
    // A no-break space (U+00A0) as spreadsheets put between the digits.
    while (t.startsWith("\xc2\xa0"))
        t = t.sliced(2);
    while (t.endsWith("\xc2\xa0"))
        t.chop(2);
    return t;
}

// Empty text is refused too, so an empty group such as the one in "1..234" fails here; readAmount
// tests for an allowed empty half before calling.
bool allDigits(QByteArrayView t)
{
    if (t.isEmpty())
        return false;
    for (char c : t) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Digits grouped by mark in threes after a first group of one to three.
bool validGrouping(QByteArrayView t, char mark)
{
    qsizetype start = 0;
    bool first = true;
    for (;;) {
        const qsizetype at = t.indexOf(mark, start);
        const QByteArrayView group = t.sliced(start, (at < 0 ? t.size() : at) - start);
        // "1.234.567" passes with groups of 1, 3 and 3 digits; "1234.567" fails on its first group
        // and "1.23.456" on its second.
        if (!allDigits(group) || (first ? group.size() > 3 : group.size() != 3))
            return false;
        if (at < 0)
            return true;
        first = false;
        start = at + 1;
    }
}

// The size test comes first because first() may not be asked for more bytes than the view has.
bool startsWithNoCase(QByteArrayView t, QByteArrayView prefix)
{
    return t.size() >= prefix.size() &&
           t.first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

bool endsWithNoCase(QByteArrayView t, QByteArrayView suffix)
{
    return t.size() >= suffix.size() &&
           t.last(suffix.size()).compare(suffix, Qt::CaseInsensitive) == 0;
}

// Takes off the euro's marks as banks write them beside an amount: "€", "EUR" or "Euro" before or
// after the digits. True when one was there.
bool takeCurrency(QByteArrayView* t)
{
    // EURO is tried before EUR: the other way round, "Euro 12" would lose three letters and leave
    // an "o" before the digits.
    for (const QByteArrayView mark :
         {QByteArrayView("\xe2\x82\xac"), QByteArrayView("EURO"), QByteArrayView("EUR")}) {
        if (startsWithNoCase(*t, mark)) {
            *t = trimmed(t->sliced(mark.size()));
            return true;
        }
        if (endsWithNoCase(*t, mark)) {
            t->chop(mark.size());
            *t = trimmed(*t);
            return true;
        }
    }
    return false;
}

// Takes off one sign, before the digits or after them ("1.234,56-", as some banks write a debit),
// and the euro's marks around it ("-€ 12,00", "€ -12,00", "12,00 EUR"). False for a second sign.
bool takeSignAndCurrency(QByteArrayView* t, bool* negative)
{
    bool signed_ = false;
    // Marks can hide one another, so the ends are looked at again after each removal: "-€ 12"
    // gives up its sign in the first round and its "€" in the second. Whatever remains beyond
    // three rounds is left for the digit checks to refuse.
    for (int round = 0; round < 3 && !t->isEmpty(); ++round) {
        const bool currency = takeCurrency(t);
        bool sign = false;
        // Both ends are tried even after a sign is found, so that "-12-" is refused as signed
        // twice.
        for (const bool front : {true, false}) {
            if (t->isEmpty())
                break;
            const char c = front ? t->front() : t->back();
            if (c != '-' && c != '+')
                continue;
            if (signed_)
                return false;
            signed_ = sign = true;
            *negative = c == '-';
            *t = trimmed(front ? t->sliced(1) : t->first(t->size() - 1));
        }
        if (!currency && !sign)
            break;
    }
    return true;
}

} // namespace

std::optional<QByteArray> readDate(QByteArrayView text, DateForm form, QString* why)
{
    QByteArray iso;
    if (!readDate(text, form, &iso, why))
        return std::nullopt;
    return iso;
}

bool readDate(QByteArrayView text, DateForm form, QByteArray* iso, QString* why)
{
    const QByteArrayView t = trimmed(text);
    if (t.isEmpty()) {
        iso->resize(0);
        return true;
    }
    // Up to three runs of digits, with the width of each kept beside its value: the width tells 24
    // from 2024 and a leading year from a day.
    int parts[3] = {};
    int widths[3] = {};
    int n = 0;
    bool inPart = false;
    for (char c : t) {
        if (c >= '0' && c <= '9') {
            if (!inPart) {
                // A fourth number stops the scan with inPart still false, and that is what the
                // test after the loop refuses.
                if (n == 3)
                    break;
                inPart = true;
                ++n;
            }
            if (widths[n - 1] >= 4) {
                // Four parts can never be a date, so n = 4 marks the text as bad, here for a fifth
                // digit and below for a stray character.
                n = 4;
                break;
            }
            parts[n - 1] = parts[n - 1] * 10 + (c - '0');
            ++widths[n - 1];
        } else if ((c == '/' || c == '.' || c == '-' || c == '\'' || c == ' ') &&
                   (inPart || c == ' ')) {
            // A mark must directly follow a digit while a space may follow anything, so "1/ 5'24"
            // is read but "1//5" is not.
            inPart = false;
        } else {
            n = 4;
            break;
        }
    }
    // Ending outside a number means a trailing separator, as in "5/1/24/", or a fourth number.
    if (n != 3 || inPart == false) {
        *why = QStringLiteral("data non valida «%1»").arg(QString::fromUtf8(t));
        return false;
    }
    int y, m, d;
    if (form == DateForm::YearMonthDay || (form == DateForm::Auto && widths[0] == 4)) {
        y = parts[0], m = parts[1], d = parts[2];
        if (widths[0] != 4) {
            *why = QStringLiteral("data non valida «%1»").arg(QString::fromUtf8(t));
            return false;
        }
    } else {
        if (form == DateForm::MonthDayYear)
            m = parts[0], d = parts[1];
        else
            d = parts[0], m = parts[1];
        y = parts[2];
        // 69 becomes 2069 and 70 becomes 1970; a year of one or three digits is refused.
        if (widths[2] == 2)
            y += y < 70 ? 2000 : 1900;
        else if (widths[2] != 4) {
            *why = QStringLiteral("data non valida «%1»").arg(QString::fromUtf8(t));
            return false;
        }
    }
    // Ranges are not checked before this point: QDate turns down a month 13 or a 31 February.
    const QDate date(y, m, d);
    if (!date.isValid()) {
        *why = QStringLiteral("data non valida «%1»").arg(QString::fromUtf8(t));
        return false;
    }
    // Written digit by digit: QDate::toString goes through a formatted print, a cost a file of
    // a million rows feels. The year of a valid date read here has at most four digits.
    iso->resize(10);
    char* out = iso->data();
    out[0] = char('0' + y / 1000), out[1] = char('0' + y / 100 % 10);
    out[2] = char('0' + y / 10 % 10), out[3] = char('0' + y % 10);
    out[4] = '-', out[7] = '-';
    out[5] = char('0' + m / 10), out[6] = char('0' + m % 10);
    out[8] = char('0' + d / 10), out[9] = char('0' + d % 10);
    return true;
}

// With a decimal comma, "1.234,56-" loses its sign, splits into "1.234" and "56", and gives 1234 *
// 100 + 50 + 6 = 123456, returned as -123456.
std::optional<std::optional<std::int64_t>> readAmount(QByteArrayView text, char decimalMark,
                                                      QString* why)
{
    QByteArrayView t = trimmed(text);
    if (t.isEmpty())
        return std::optional<std::int64_t>();
    // Holds the text as it was before the sign and currency came off, so the message shows what
    // the user wrote.
    const auto bad = [why, shown = t](const QString& reason) {
        *why = QStringLiteral("importo non valido «%1»: %2").arg(QString::fromUtf8(shown), reason);
        return std::nullopt;
    };
    bool negative = false;
    if (!takeSignAndCurrency(&t, &negative))
        return bad(QStringLiteral("segno scritto due volte"));
    const char grouping = decimalMark == ',' ? '.' : ',';
    QByteArrayView whole = t;
    QByteArrayView fraction;
    const qsizetype mark = t.lastIndexOf(decimalMark);
    if (mark >= 0) {
        whole = t.first(mark);
        fraction = t.sliced(mark + 1);
    } else if (const qsizetype other = t.lastIndexOf(grouping);
               other >= 0 && t.count(grouping) == 1 && t.size() - other - 1 <= 2) {
        // With a decimal comma, "12.50" is split here into 1250 cents, while "1.234" has three
        // digits after its point and stays grouped, 1234 euros.
        whole = t.first(other);
        fraction = t.sliced(other + 1);
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return bad(QStringLiteral("mancano le cifre"));
    // "1," is no amount: the decimals were lost, or it is not a number at all.
    if (whole.size() < t.size() && fraction.isEmpty())
        return bad(QStringLiteral("nessuna cifra dopo il separatore decimale"));
    // An empty whole part is allowed, so ",50" is 50 cents. A second decimal mark is left inside
    // whole and fails as a non-digit.
    if (whole.contains(grouping) ? !validGrouping(whole, grouping)
                                 : !(whole.isEmpty() || allDigits(whole)))
        return bad(QStringLiteral("non è un numero"));
    // Grouping is not accepted after the decimal mark: "1,234.56" read with a decimal comma has
    // the fraction "234.56" and is refused.
    if (!fraction.isEmpty() && !allDigits(fraction))
        return bad(QStringLiteral("non è un numero"));
    if (fraction.size() > 2)
        return bad(QStringLiteral("più di due decimali"));
    std::int64_t cents = 0;
    for (char c : whole) {
        if (c == grouping)
            continue;
        cents = cents * 10 + (c - '0');
        // cents still counts whole euros here, hence the limit divided by 100. Testing after each
        // digit also keeps a long run of digits from overflowing.
        if (cents >= kAmountLimitCents / 100)
            return bad(QStringLiteral("troppo grande"));
    }
    cents *= 100;
    // The first decimal is tens of cents: "3,5" is 350.
    if (fraction.size() >= 1)
        cents += (fraction[0] - '0') * 10;
    if (fraction.size() == 2)
        cents += fraction[1] - '0';
    return std::optional<std::int64_t>(negative ? -cents : cents);
}

// Decodes each sequence to its code point, since correct bit patterns alone do not make it valid.
// Empty input is valid.
bool isUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int n;
        std::uint32_t cp;
        if ((c & 0xE0) == 0xC0)
            n = 1, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0)
            n = 2, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0)
            n = 3, cp = c & 0x07;
        else
            return false;
        // The lead byte and its n followers must all lie before end, so a sequence cut short is
        // refused before p[i] is read.
        if (end - p <= n)
            return false;
        for (int i = 1; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            // Each follower adds six bits: C3 A9 gives 3 * 64 + 41 = 233, U+00E9.
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        p += n + 1;
    }
    return true;
}

} // namespace statements
