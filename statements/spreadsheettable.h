#pragma once

#include "platform/core/result.h"
#include "statements/statementtable.h"

#include <QByteArray>
#include <QString>

namespace statements
{

// The first sheet of a workbook, or the first table of an HTML page that some banks give as their
// "Excel" export, as a StatementTable (statementtable.h: dates as dd/mm/yyyy, numbers with a
// point). An Error, in Italian, for a file that is not what it claims or cannot be read.
platform::Result<StatementTable> readXlsx(const QString& path);
platform::Result<StatementTable> readXls(const QString& path);
platform::Result<StatementTable> readHtmlTable(const QByteArray& bytes);

} // namespace statements
