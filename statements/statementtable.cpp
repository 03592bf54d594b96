/*
 * Builds a table row by row: beginRow notes the current ends of the cell list and the own buffer,
 * cells are appended, and the last row can be rolled back.
 */
#include "statements/statementtable.h"

namespace statements
{

QStringList TableRow::cells() const
{
    QStringList all;
    all.reserve(size());
    for (qsizetype c = 0; c < size(); ++c)
        all.push_back(cell(c).toString());
    return all;
}

void StatementTable::beginRow(std::int64_t line)
{
    rows_.push_back({line, qsizetype(cells_.size()), own_.size()});
}

void StatementTable::addSpan(qsizetype start, qsizetype length)
{
    cells_.push_back({std::uint32_t(start), std::uint32_t(length)});
}

void StatementTable::addCell(QStringView text)
{
    cells_.push_back({std::uint32_t(own_.size()), std::uint32_t(text.size()) | kOwn});
    own_.append(text);
}

void StatementTable::dropRow()
{
    // row refers into rows_, so pop_back comes last; first and ownBefore restore both buffers to
    // what beginRow found.
    const Row& row = rows_.back();
    cells_.resize(std::size_t(row.first));
    own_.truncate(row.ownBefore);
    rows_.pop_back();
}

void StatementTable::appendRow(std::int64_t line, const QStringList& cells)
{
    beginRow(line);
    for (const QString& cell : cells)
        addCell(cell);
}

} // namespace statements
