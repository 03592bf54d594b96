#pragma once

// The rows a report prints, taken from a record set: those the formula selects, their print
// order and their printed values (reportrows.cpp).

#include "platform/report/reportdocument.h"

#include <QVector>
#include <memory>
#include <vector>

namespace platform
{

class Formula;
class RecordSet;
class RecordSnapshot;

// One key of the template's order: a field of the record set and its direction.
struct ReportSortField {
    int field = 0;
    bool descending = false;
};

// The rows a report prints, as indexes into the snapshot of its record set, in table order (the
// order a read of the plain table gives, whatever order memory keeps the rows in); null for every
// row of the snapshot, which then stands in table order. Shared by the document's columns.
using SelectedRows = std::shared_ptr<const std::vector<int>>;

// The rows the formula holds for (all for a formula that selects all); snapshot is the record
// set's, taken with nothing changed in between.
SelectedRows selectReportRows(const RecordSet& records, const RecordSnapshot& snapshot,
                              const Formula& formula);

// The print order of the selected rows: for each printed row, its place among selected. Rows
// equal on every key keep their order in selected.
std::vector<int> reportPrintOrder(const RecordSnapshot& snapshot, const SelectedRows& selected,
                                  const std::vector<ReportSortField>& keys);

// The printed columns' values of the selected rows (doc.values, in the order of selected), shared
// with the snapshot; where each printed row's values are kept (doc.order), then the totals line
// of the summed columns.
void keepReportRows(ReportDocument& doc, std::shared_ptr<const RecordSnapshot> snapshot,
                    const ReportTemplate& report, const QVector<int>& columnFields,
                    SelectedRows selected, std::vector<int> order);

} // namespace platform
