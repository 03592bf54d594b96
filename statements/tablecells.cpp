/*
 * Reads what a single table cell shows: a date, a currency, the decimal mark of an amount, the
 * order of day and month. The functions keep no state and judge one cell alone; DateOrderTally
 * adds up its cells' evidence, so form() is asked once the counting is done. A cell that proves
 * nothing adds no vote, so a caller can pass a whole column.
 */
#include "statements/tablecells.h"

namespace statements
{

bool readCellDate(QStringView cell, DateForm form, QDate* date, QString* why)
{
    QStringView text = cell.trimmed();
    if (text.isEmpty()) {
        *why = QStringLiteral("manca la data");
        return false;
    }
    // A time of day after the date, as some banks and spreadsheets write it.
    if (const qsizetype blank = text.indexOf(u' '); blank > 0 && text.indexOf(u':', blank) > 0) {
        // The blank is the first one, so "5 gen 2026 10:22" leaves "gen 2026 10:22" here; its
        // letters fail the test and the text stays whole.
        const QStringView time = text.sliced(blank + 1).trimmed();
        bool onlyTime = !time.isEmpty();
        for (const QChar c : time)
            onlyTime = onlyTime && (c.isDigit() || c == u':' || c == u'.');
        if (onlyTime)
            text = text.first(blank);
    }
    const QByteArray utf8 = text.toUtf8();
    QByteArray iso;
    if (!readDate(utf8, form, &iso, why))
        return false;
    if (iso.size() != 10) {
        *why = QStringLiteral("manca la data");
        return false;
    }
    const auto digits = [&iso](int from, int n) {
        int v = 0;
        for (int i = from; i < from + n; ++i)
            v = v * 10 + (iso[i] - '0');
        return v;
    };
    *date = QDate(digits(0, 4), digits(5, 2), digits(8, 2));
    return date->isValid();
}

bool isEuro(QStringView cell)
{
    const QStringView t = cell.trimmed();
    return t.compare(u"EUR", Qt::CaseInsensitive) == 0 ||
           t.compare(u"Euro", Qt::CaseInsensitive) == 0 || t == u"€";
}

bool looksLikeCurrency(QStringView cell)
{
    const QStringView t = cell.trimmed();
    if (isEuro(t) || t == u"$" || t == u"£")
        return true;
    if (t.size() != 3)
        return false;
    // Judged by shape, with no list of codes: any three letters pass.
    for (const QChar c : t) {
        if (!c.isLetter())
            return false;
    }
    return true;
}

char decimalMarkShown(QStringView cell)
{
    // One pass for both marks, as every amount cell of a file is looked at.
    qsizetype point = -1, comma = -1, points = 0, commas = 0;
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const char16_t c = cell[i].unicode();
        if (c == u'.')
            point = i, ++points;
        else if (c == u',')
            comma = i, ++commas;
    }
    if (point >= 0 && comma >= 0)
        return point > comma ? '.' : ',';
    // At most one kind of mark is written by now, so the greater index is its last place.
    const qsizetype at = std::max(point, comma);
    if (at < 0)
        return 0;
    const QChar mark = cell[at];
    if ((mark == u'.' ? points : commas) > 1)
        return mark == u'.' ? ',' : '.';
    qsizetype digits = 0;
    // Stops at the first character that is no digit: "1.234 €" counts three and tells nothing,
    // "12,50 €" counts two and shows the comma.
    for (qsizetype i = at + 1; i < cell.size() && cell[i].isDigit(); ++i)
        ++digits;
    if (digits == 3)
        return 0;
    return mark == u'.' ? '.' : ',';
}

void DateOrderTally::count(QStringView cell)
{
    int parts[2] = {};
    int widths[2] = {};
    int n = 0;
    for (const QChar c : cell.trimmed()) {
        // Beyond ASCII, isDigit accepts digits whose code less '0' is not their value.
        if (c.isDigit() && c.unicode() < 0x80) {
            if (widths[n] == 4)
                return;
            parts[n] = parts[n] * 10 + (c.unicode() - u'0');
            ++widths[n];
        } else if ((c == u'/' || c == u'.' || c == u'-') && widths[n] > 0 && n == 0) {
            n = 1;
        } else {
            break;
        }
    }
    if (n != 1 || widths[0] > 2 || widths[1] == 0 || widths[1] > 2)
        return;
    // Both parts must fit a day and a month: "01/31/2026" gives 1 and 31, a month-first vote,
    // while "31/31" gives none.
    dayFirst += parts[0] > 12 && parts[0] <= 31 && parts[1] <= 12;
    monthFirst += parts[1] > 12 && parts[1] <= 31 && parts[0] <= 12;
}

DateForm DateOrderTally::form() const
{
    return monthFirst > 0 && dayFirst == 0 ? DateForm::MonthDayYear : DateForm::Auto;
}

} // namespace statements
