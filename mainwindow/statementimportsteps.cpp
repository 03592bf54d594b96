// The program's steps of a statement import: the reader, the plan and the memory of statements/.
//
// Until the readers of statements/ are linked into the window (STATEMENT_READERS_LINKED), a
// reading is refused with a message, so the window builds and runs on its own.

#include "mainwindow/statementimportsteps.h"

namespace mainwindow
{

namespace
{

// The roles' names as the dialog shows them, where statements::roleName is not linked.
[[maybe_unused]] QString shownRoleName(statements::ColumnRole role)
{
    using statements::ColumnRole;
    switch (role) {
    case ColumnRole::Ignored:
        return QStringLiteral("ignora");
    case ColumnRole::Date:
        return QStringLiteral("data");
    case ColumnRole::BookingDate:
        return QStringLiteral("data contabile");
    case ColumnRole::ValueDate:
        return QStringLiteral("data valuta");
    case ColumnRole::Description:
        return QStringLiteral("descrizione");
    case ColumnRole::Amount:
        return QStringLiteral("importo");
    case ColumnRole::Debit:
        return QStringLiteral("dare");
    case ColumnRole::Credit:
        return QStringLiteral("avere");
    case ColumnRole::Status:
        return QStringLiteral("stato");
    case ColumnRole::Currency:
        return QStringLiteral("valuta");
    case ColumnRole::LedgerName:
        return QStringLiteral("registro");
    case ColumnRole::Balance:
        return QStringLiteral("saldo");
    case ColumnRole::Category:
        return QStringLiteral("categoria");
    }
    return QString();
}

} // namespace

#if defined(STATEMENT_READERS_LINKED)

StatementImportSteps programImportSteps()
{
    StatementImportSteps steps;
    steps.read = [](const QString& path, const QString&,
                    const statements::ReadOptions& options) -> platform::Result<StatementReading> {
        auto read = statements::readStatementFile(path, options);
        if (!read)
            return read.error();
        return StatementReading{std::move(read.value()), std::nullopt};
    };
    steps.plan = [](const QString& accountFile, statements::StatementRead read) {
        return statements::planImport(accountFile, std::move(read),
                                      statements::ImportTarget::ByDefault);
    };
    steps.remember = [](const QString&, const std::optional<StatementHeader>&,
                        const statements::ImportPlan&) { return platform::Status(); };
    steps.roleName = [](statements::ColumnRole role) { return statements::roleName(role); };
    return steps;
}

#else

StatementImportSteps programImportSteps()
{
    StatementImportSteps steps;
    steps.read = [](const QString&, const QString&,
                    const statements::ReadOptions&) -> platform::Result<StatementReading> {
        return platform::Error{
            QStringLiteral("La lettura degli estratti conto non è disponibile in questa versione."),
            QStringLiteral("statement readers not linked")};
    };
    steps.plan = [](const QString&,
                    statements::StatementRead) -> platform::Result<statements::ImportPlan> {
        return platform::Error{
            QStringLiteral("La lettura degli estratti conto non è disponibile in questa versione."),
            QStringLiteral("statement plan not linked")};
    };
    steps.remember = [](const QString&, const std::optional<StatementHeader>&,
                        const statements::ImportPlan&) { return platform::Status(); };
    steps.roleName = shownRoleName;
    return steps;
}

#endif

} // namespace mainwindow
