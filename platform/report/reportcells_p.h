#pragma once

// The printed text of a report's cells, made quickly for the pages a layout draws
// (reportcells.cpp).

#include "platform/report/reportdocument.h"

#include <QString>
#include <unordered_map>
#include <vector>

namespace platform
{

// Gives the same text as ReportDocument::cell, in a fraction of its time: a date's text is made
// once per day and kept, a number of a column's pattern is written from its digits without the
// steps of the general formatting. A column whose pattern the quick writing does not give the
// same text for, on a set of probes, keeps the general formatting.
class CellTexts
{
public:
    explicit CellTexts(const ReportDocument& document);

    // The cell of the printed row at row, column as ReportDocument::cell gives it.
    QString cell(int row, int column);
    // Whether a number column's cells are written the quick way.
    bool quickNumbers(int column) const { return forms_[std::size_t(column)].quick; }

private:
    struct NumberForm {
        bool quick = false;
        int decimals = 0;
        bool grouping = false;
    };

    QString quickNumber(double value, const NumberForm& form) const;

    const ReportDocument& doc_;
    std::vector<NumberForm> forms_;
    std::unordered_map<std::int32_t, QString> days_;
    QString group_;
    QString point_;
    QString minus_;
};

} // namespace platform
