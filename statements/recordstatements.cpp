#include "statements/recordstatements.h"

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

platform::Result<StatementRead> readOfx(const QByteArray&, const QString&)
{
    return notYet("OFX");
}

platform::Result<StatementRead> readCamt(const QByteArray&, const QString&)
{
    return notYet("CAMT");
}

} // namespace statements
