/*
 * Builds CSV fields for export and takes the apostrophe mark off cells read back. csvTextField
 * decides whether a text needs the mark and leaves the quoting to csvField. Both directions test
 * the leading character through startsFormula, so they agree on which cells carry a mark.
 */
#include "platform/core/csvcell.h"

#include <QRegularExpression>

namespace platform
{

namespace
{

bool startsFormula(char c)
{
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r' || c == '\n';
}

// An amount as the printed tables write it: a sign, digits (in groups of three after dots, or
// not), a decimal comma and digits.
bool isPlainNumber(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d+)?$"));
    return number.match(text).hasMatch();
}

} // namespace

bool csvCellNeedsApostrophe(QByteArrayView cell)
{
    return !cell.isEmpty() && (startsFormula(cell.front()) || cell.front() == '\'');
}

QByteArrayView csvCellWithoutApostrophe(QByteArrayView cell)
{
    // "'=1" becomes "=1" and "''a" becomes "'a", while "'a" and a lone apostrophe stay whole.
    if (cell.size() >= 2 && cell[0] == '\'' && csvCellNeedsApostrophe(cell.sliced(1)))
        return cell.sliced(1);
    return cell;
}

QString csvField(const QString& text, QChar separator)
{
    if (!text.contains(separator) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvTextField(const QString& text, QChar separator)
{
    if (text.isEmpty() || isPlainNumber(text))
        return csvField(text, separator);
    const char16_t first = text.front().unicode();
    // The ASCII test must precede the narrowing to char: U+013D would otherwise be cut to 0x3D,
    // '='.
    const bool runsAsFormula = first < 0x80 && (startsFormula(char(first)) || first == u'\'');
    return csvField(runsAsFormula ? QLatin1Char('\'') + text : text, separator);
}

} // namespace platform
