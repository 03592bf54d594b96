/*
 * Decides by a cell's first byte whether the export marks it; the import repeats that test to undo
 * only such marks.
 */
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
    // '=5 becomes =5, while 'abc stays.
    if (cell.size() >= 2 && cell[0] == '\'' && csvCellNeedsApostrophe(cell.sliced(1)))
        return cell.sliced(1);
    return cell;
}

} // namespace platform
