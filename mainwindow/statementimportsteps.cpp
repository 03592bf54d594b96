// The program's steps of a statement import: the reader, the plan and the memory of statements/.

#include "mainwindow/statementimportsteps.h"

#include "statements/importmemory.h"

namespace mainwindow
{

// The steps keep no state between calls. Reading and remembering both turn the account file into
// its key with memoryAccount, so the roles kept after one import are found at the next; a key made
// differently in either would lose them.
StatementImportSteps programImportSteps()
{
    StatementImportSteps steps;
    steps.read = [](const QString& path, const QString& accountFile,
                    const statements::ReadOptions& options) -> platform::Result<StatementReading> {
        bool remembered = false;
        auto read = statements::readWithRememberedColumns(
            path, options, statements::memoryAccount(accountFile), &remembered);
        if (!read)
            return read.error();
        StatementReading reading{std::move(read.value()), std::nullopt};
        // Prepended, so this comes ahead of the notes the reader gave.
        if (remembered)
            reading.read.notes.prepend(
                QStringLiteral("colonne come scelte l'ultima volta per questa intestazione"));
        // Looks at reading, because read's value has already been moved into it. An empty header
        // leaves the optional unset.
        if (!reading.read.header.isEmpty())
            reading.header = StatementHeader{reading.read.header, reading.read.roles};
        return reading;
    };
    steps.plan = [](const QString& accountFile, statements::StatementRead read) {
        return statements::planImport(accountFile, std::move(read),
                                      statements::ImportTarget::ByDefault);
    };
    steps.remember = [](const QString& accountFile, const std::optional<StatementHeader>& chosen,
                        const statements::ImportPlan& plan) -> platform::Status {
        const QString account = statements::memoryAccount(accountFile);
        // Columns first: if keeping them fails, that error is returned at once and the closing
        // difference is not kept. Without chosen roles this step is skipped and the difference is
        // still kept.
        if (chosen)
            if (auto kept = statements::rememberColumns(account, chosen->names, chosen->roles);
                !kept)
                return kept;
        if (plan.closingDifference)
            return statements::rememberDifference(account, *plan.closingDifference);
        return {};
    };
    steps.roleName = [](statements::ColumnRole role) { return statements::roleName(role); };
    return steps;
}

} // namespace mainwindow
