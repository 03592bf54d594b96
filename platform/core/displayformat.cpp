/*
 * Turns numbers and dates into display text and typed text back into values, with one shared
 * locale supplying separators, names and date order. Patterned numbers are first rounded as
 * decimal text by roundedDecimal, then given the locale's signs and separators. Dates are written
 * and read through the same short pattern, which is what lets parseDate accept the output of
 * shortDate. The locale slot is a plain static without a lock of its own.
 */
#include "platform/core/displayformat.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>

namespace platform
{

namespace
{

QLocale& localeSlot()
{
    // Never the system's or Qt's default locale: under en_US or hu_HU those would write dates and
    // month names the Italian program and its day-first cuts cannot read back.
    static QLocale slot(QLocale::Italian, QLocale::Italy);
    return slot;
}

struct NumberPattern {
    bool grouping = false;
    int decimals = 0;
    bool known = false;
};

NumberPattern parsePattern(const QString& pattern)
{
    // Group 1 stands for grouping and group 3 holds the decimals: "#,##0.00" gives grouping and 2,
    // "0" gives neither. A group that took no part has length 0.
    static const QRegularExpression re(QStringLiteral("^(#,##)?0(\\.(0+))?$"));
    const auto m = re.match(pattern);
    NumberPattern p;
    if (!m.hasMatch())
        return p;
    p.known = true;
    p.grouping = m.capturedLength(1) > 0;
    p.decimals = int(m.capturedLength(3));
    return p;
}

// Increments a string of decimal digits by one unit in the last place; returns true on carry out.
bool incrementDigits(std::string& digits)
{
    // "1299" becomes "1300" and stops at the 2; "999" becomes "000" and returns true, leaving the
    // extra leading 1 to the caller.
    for (int i = int(digits.size()) - 1; i >= 0; --i) {
        if (digits[size_t(i)] == '9') {
            digits[size_t(i)] = '0';
        } else {
            ++digits[size_t(i)];
            return false;
        }
    }
    return true;
}

} // namespace

QLocale locale()
{
    return localeSlot();
}

void setLocale(const QLocale& l)
{
    localeSlot() = l;
}

QString roundedDecimal(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString::number(value);
    char buf[400];
    // Without a precision to_chars gives the shortest decimal that reads back as the same double.
    // So 1.005 is rounded from "1.005" to 1.01, although the stored binary value lies slightly
    // below it. The buffer has room for the longest fixed form of a double, a little over 320
    // characters.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc())
        return QString::number(value, 'f', decimals);
    std::string text(buf, end);
    bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.erase(0, 1);
    std::string intPart = text;
    std::string fracPart;
    if (auto dot = text.find('.'); dot != std::string::npos) {
        intPart = text.substr(0, dot);
        fracPart = text.substr(dot + 1);
    }
    // The first dropped digit alone decides a half-up rounding. It must be read before the resize
    // below cuts it off.
    bool roundUp = fracPart.size() > size_t(decimals) && fracPart[size_t(decimals)] >= '5';
    fracPart.resize(size_t(decimals), '0');
    std::string digits = intPart + fracPart;
    // 9.995 at two decimals: "999" turns into "000" with a carry, then "1000", which splits into
    // "10" and "00".
    if (roundUp && incrementDigits(digits))
        digits.insert(digits.begin(), '1');
    intPart = digits.substr(0, digits.size() - size_t(decimals));
    fracPart = digits.substr(digits.size() - size_t(decimals));
    // A negative value that rounds to nothing loses its sign: -0.004 at two decimals is "0.00".
    bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string out = (negative && !zero ? "-" : "") + intPart;
    if (decimals > 0)
        out += "." + fracPart;
    return QString::fromStdString(out);
}

QString formatNumber(double value, const QString& pattern)
{
    const NumberPattern p = parsePattern(pattern);
    const QLocale l = locale();
    if (!p.known)
        return numberText(value);
    QString plain = roundedDecimal(value, p.decimals);
    const bool negative = plain.startsWith(QLatin1Char('-'));
    if (negative)
        plain.remove(0, 1);
    QString intPart = plain.section(QLatin1Char('.'), 0, 0);
    const QString fracPart = plain.section(QLatin1Char('.'), 1, 1);
    if (p.grouping) {
        // Working from the right keeps the remaining positions valid after each insertion:
        // "1234567" takes separators at 4 and then at 1.
        for (int pos = int(intPart.size()) - 3; pos > 0; pos -= 3)
            intPart.insert(pos, l.groupSeparator());
    }
    QString out = negative ? l.negativeSign() + intPart : intPart;
    if (p.decimals > 0)
        out += l.decimalPoint() + fracPart;
    return out;
}

QString formatNumber(std::optional<double> value, const QString& pattern)
{
    return value ? formatNumber(*value, pattern) : QString();
}

QString numberText(double value)
{
    QLocale l = locale();
    // l is a copy, so the option does not reach the shared locale.
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 is written as 0,3.
    return l.toString(value, 'g', 15);
}

QString formatDate(const QDate& date, const QString& pattern)
{
    if (pattern.isEmpty())
        return shortDate(date);
    // The layout's patterns use m for months; Qt uses M.
    QString qtPattern = pattern;
    // Longest first: replacing mm before mmm would turn "mmm" into "MMm".
    qtPattern.replace(QStringLiteral("mmmm"), QStringLiteral("MMMM"));
    qtPattern.replace(QStringLiteral("mmm"), QStringLiteral("MMM"));
    qtPattern.replace(QStringLiteral("mm"), QStringLiteral("MM"));
    return locale().toString(date, qtPattern);
}

namespace
{

// The short date form of the locale, with the year always in four digits. Qt's Italian short
// form has a two-digit year, which would read 2002 back as 1902 or 2002 by guesswork.
QString shortDatePattern()
{
    const QLocale l = locale();
    if (l.language() == QLocale::Italian)
        return QStringLiteral("dd/MM/yyyy");
    QString f = l.dateFormat(QLocale::ShortFormat);
    // Without this test the replacement would double a year that already has four letters.
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return f;
}

} // namespace

QString shortDate(const QDate& date)
{
    return locale().toString(date, shortDatePattern());
}

std::optional<QDate> parseDate(const QString& input)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,4})\\s*[/.\\-]\\s*(\\d{1,2})\\s*[/.\\-]\\s*(\\d{1,4})\\s*$"));
    const auto m = re.match(input);
    if (!m.hasMatch())
        return std::nullopt;
    int a = m.captured(1).toInt();
    int b = m.captured(2).toInt();
    int c = m.captured(3).toInt();
    const int aLen = int(m.capturedLength(1));
    const int cLen = int(m.capturedLength(3));
    int day = 0, month = 0, year = 0;
    const QString pattern = shortDatePattern();
    const qsizetype dPos = pattern.indexOf(QLatin1Char('d'));
    const qsizetype mPos = pattern.indexOf(QLatin1Char('M'));
    const qsizetype yPos = pattern.indexOf(QLatin1Char('y'));
    int yearLen = 0;
    // Four leading digits mean year, month, day in any locale, so "2002-3-13" is read even where
    // the day comes first.
    if (aLen == 4 || (yPos < dPos && yPos < mPos)) {
        year = a, month = b, day = c, yearLen = aLen;
    } else {
        if (cLen > 4 || aLen > 2)
            return std::nullopt;
        year = c, yearLen = cLen;
        if (mPos < dPos)
            month = a, day = b;
        else
            day = a, month = b;
    }
    // Years of one or three digits are refused instead of guessed.
    if (yearLen != 4 && yearLen != 2)
        return std::nullopt;
    // Two-digit years run from 1950 to 2049: 49 is 2049 and 50 is 1950.
    if (yearLen == 2)
        year += year < 50 ? 2000 : 1900;
    QDate date(year, month, day);
    // The pattern only limits digit counts; impossible dates such as 31/2/2002 are caught here.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<double> parseNumber(const QString& input)
{
    const QString text = input.trimmed();
    // An amount is typed in digits and separators: an exponent is a slip of the keys ("12e4" for
    // "1234"), never a hundred-fold amount.
    if (text.isEmpty() || text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return std::nullopt;
    bool ok = false;
    // The locale's reading must come first: in Italian "1.500" is 1500, and the point form below
    // would make it 1.5.
    double v = locale().toDouble(text, &ok);
    if (ok && std::isfinite(v))
        return v;
    // A point as the only separator is a decimal point, whatever the locale groups with.
    static const QRegularExpression plain(QStringLiteral("^[+-]?\\d+(\\.\\d+)?$"));
    if (plain.match(text).hasMatch()) {
        v = QLocale::c().toDouble(text, &ok);
        if (ok && std::isfinite(v))
            return v;
    }
    return std::nullopt;
}

bool isNumberValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

QString typedText(const QVariant& value)
{
    // Tested before the types, since a null value still carries a type and would otherwise be
    // written as a number or date.
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDate)
        return shortDate(value.toDate());
    if (value.typeId() == QMetaType::QDateTime)
        return shortDate(value.toDateTime().date());
    if (isNumberValue(value))
        return numberText(value.toDouble());
    return value.toString();
}

QString plainNumber(double number)
{
    // The size limit keeps the cast within long long and also turns away infinity, which equals
    // its own floor. NaN fails the first comparison, so neither reaches the cast.
    if (std::floor(number) == number && std::fabs(number) < 1e15)
        return QString::number(static_cast<long long>(number));
    return QString::number(number, 'g', 15);
}

} // namespace platform
