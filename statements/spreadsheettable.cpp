#include "statements/spreadsheettable.h"

// Placeholders until the readers land: every such file is refused, never half read.
namespace statements
{

namespace
{
platform::Error notYet(const char* format)
{
    return {QStringLiteral("I file %1 non si possono ancora importare.").arg(QLatin1String(format)),
            QString()};
}
} // namespace

platform::Result<StatementTable> readXlsx(const QString&)
{
    return notYet("XLSX");
}

platform::Result<StatementTable> readXls(const QString&)
{
    return notYet("XLS");
}

platform::Result<StatementTable> readHtmlTable(const QByteArray&)
{
    return notYet("HTML");
}

} // namespace statements
