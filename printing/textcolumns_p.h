#pragma once

#include "platform/report/reportdocument.h"

#include <QStringList>
#include <vector>

namespace printing
{

// Gives doc the columns, column c holding the texts at c of each row; the rows are the document's
// rows, printed in their order.
void setTextColumns(platform::ReportDocument& doc,
                    const std::vector<platform::ReportDocument::Column>& columns,
                    const std::vector<QStringList>& rows);

} // namespace printing
