#include "platform/core/csvcell.h"

namespace platform
{

namespace
{

bool startsFormula(char c)
{
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

bool csvCellNeedsApostrophe(QByteArrayView cell)
{
    return !cell.isEmpty() && (startsFormula(cell.front()) || cell.front() == '\'');
}

QByteArrayView csvCellWithoutApostrophe(QByteArrayView cell)
{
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

} // namespace platform
