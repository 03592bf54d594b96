#pragma once

// What the import remembers of each account's statements, in a small UTF-8 text file of its own
// in the data folder, never in an account file:
//
//   # comment lines and blank lines are ignored
//   04827 | colonne | data=data operazione | descrizione=descrizione | dare=dare | avere=avere
//   04827 | differenza | -12,34
//
// A "colonne" line: the roles the user chose for the columns of a header, one part per column,
// the role's name (columnrole.h) and the header's cell folded as "Cerca" folds it; a "|" or "\"
// inside a cell is written "\|", "\\". A "differenza" line: the last closing difference found
// (the statement's closing balance less the account's at that date after the import), in euro
// with a decimal comma. The account is named as the data tool names it ("04827", "99Vedoza"),
// without regard to case. Written whole through NewFile (0600): a kill leaves the old file or the
// new one.

#include "platform/core/result.h"
#include "statements/columnrole.h"
#include "statements/statementfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <optional>

namespace statements
{

// The file's name in the data folder, and its program path.
inline constexpr const char* kImportMemoryName = "importazioni.txt";
QString importMemoryFile();

// The account an account file is, as the memory names it: "04827" of "C:\Quilvarasto\04827.mdb".
QString memoryAccount(const QString& accountFile);

class ImportMemory
{
public:
    // Reads the file's text; the error's message names the line and what is wrong there.
    static platform::Result<ImportMemory> parse(const QByteArray& text);
    // The data folder's file; an empty memory when there is none.
    static platform::Result<ImportMemory> read();

    // The text parse reads back to the same memory.
    QByteArray text() const;
    // Replaces the data folder's file whole.
    platform::Status write() const;

    // The roles last chosen for a header (its cells as the file writes them) in this account.
    std::optional<ColumnRoles> columnsFor(const QString& account, const QStringList& header) const;
    void rememberColumns(const QString& account, const QStringList& header,
                         const ColumnRoles& roles);

    std::optional<std::int64_t> lastDifference(const QString& account) const;
    void rememberDifference(const QString& account, std::int64_t cents);

private:
    // One line of the file that is neither blank nor a comment, trimmed, taken into the memory.
    platform::Status takeLine(int number, const QString& line);

    struct Columns {
        QString account;
        QStringList header; // folded cells
        ColumnRoles roles;
    };
    struct Difference {
        QString account;
        std::int64_t cents = 0;
    };
    QVector<Columns> columns_;
    QVector<Difference> differences_;
};

// Reads the data folder's memory, changes it and writes it back whole; a memory that does not
// read (a mistake made by hand) is left as it is for the user to mend, and the change is lost.
platform::Status rememberColumns(const QString& account, const QStringList& header,
                                 const ColumnRoles& roles);
platform::Status rememberDifference(const QString& account, std::int64_t cents);

// A statement read with the roles last chosen for its header in this account (memoryAccount)
// where options gives none and they differ from those recognised; *remembered says whether they
// were used.
platform::Result<StatementRead> readWithRememberedColumns(const QString& path, ReadOptions options,
                                                          const QString& account, bool* remembered);

} // namespace statements
