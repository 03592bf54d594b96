/*
 * Turns rows of texts into the column by column values of a report document, listed in the order
 * given.
 */
#include "textcolumns_p.h"

namespace printing
{

void setTextColumns(platform::ReportDocument& doc,
                    const std::vector<platform::ReportDocument::Column>& columns,
                    const std::vector<QStringList>& rows)
{
    for (std::size_t c = 0; c < columns.size(); ++c) {
        doc.columns.push_back(columns[c]);
        doc.values.emplace_back();
        doc.values.back().reserve(qsizetype(rows.size()));
        // Each row needs a text for every column; cells beyond the last column are dropped.
        for (const QStringList& row : rows)
            doc.values.back().appendText(QStringView(row[qsizetype(c)]));
    }
    doc.rowCount = int(rows.size());
    for (int r = 0; r < doc.rowCount; ++r)
        doc.order.push_back(r);
}

} // namespace printing
