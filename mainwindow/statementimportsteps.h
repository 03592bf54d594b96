#pragma once

#include "platform/core/result.h"
#include "statements/columnrole.h"
#include "statements/importplan.h"
#include "statements/statementfile.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace mainwindow
{

// The header of a bank's table as the layout found it, and the role of each of its columns.
struct StatementHeader {
    QStringList names;
    statements::ColumnRoles roles;
};

// A statement read for the import dialog: the movements and all the reader says of them, and the
// table's header where the file is a table (CSV, XLSX, XLS, an HTML table); nothing for the
// formats that name their own fields (OFX, CAMT, QIF).
struct StatementReading {
    statements::StatementRead read;
    std::optional<StatementHeader> header;
};

// What the window's import asks of statements/, in one place: the program's steps are
// programImportSteps(), a test gives its own. The window never reads a byte of the file itself.
struct StatementImportSteps {
    // Reads the file for an account (its program path): the roles the user chose for this header
    // last time for that account are proposed unless options.roles gives others.
    std::function<platform::Result<StatementReading>(
        const QString& path, const QString& accountFile, const statements::ReadOptions& options)>
        read;
    // The statement against the account file as it is now; nothing is written.
    std::function<platform::Result<statements::ImportPlan>(const QString& accountFile,
                                                           statements::StatementRead read)>
        plan;
    // Once the rows are in the file: the roles the user chose for this header, proposed next
    // time, and the closing difference the next statement is compared with. A failure is told
    // and changes nothing of the import.
    std::function<platform::Status(const QString& accountFile,
                                   const std::optional<StatementHeader>& chosen,
                                   const statements::ImportPlan& plan)>
        remember;
    // A role's Italian name, as the data tool's --colonne writes it.
    std::function<QString(statements::ColumnRole)> roleName;
};

// The steps of the program.
StatementImportSteps programImportSteps();

} // namespace mainwindow
