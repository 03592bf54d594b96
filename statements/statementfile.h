#pragma once

#include "platform/core/result.h"
#include "statements/columnrole.h"
#include "statements/importtext.h"
#include "statements/movement.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace statements
{

// The kinds of file a bank gives, told from the content whatever the file's name.
enum class StatementFormat { Csv, Xlsx, Xls, Html, Qif, Ofx, Camt };

// The format the first bytes of a file show: a ZIP container is XLSX, an OLE2 compound file XLS,
// "<html" or "<table" an HTML table, "OFXHEADER" or "<OFX" OFX, an ISO 20022 document with
// BkToCstmrStmt CAMT.053, "!Type:" QIF; anything else CSV.
StatementFormat detectFormat(const QByteArray& head);
// "csv", "xlsx", "xls", "html", "qif", "ofx", "camt" and back.
QString formatName(StatementFormat format);
std::optional<StatementFormat> formatNamed(const QString& name);

struct ReadOptions {
    std::optional<StatementFormat> format; // else told from the content
    std::optional<char> separator;         // CSV: else found from the lines
    std::optional<char> decimalMark;       // else found from the file's amounts
    DateForm dateForm = DateForm::Auto;
    std::optional<ColumnRoles> roles; // a table's roles chosen by the user, else recognised
    // The account's number as digits without leading zeros ("4827"): the statements of a file
    // that holds several (OFX, CAMT) are those whose account ends with it.
    QString accountDigits;
};

// Reads a statement file whole into movements, problems, lines left out and the stated balance.
// An Error only where the file cannot be read at all (missing, not a regular file, unreadable,
// not of a bank account, no statement of this account): the message is Italian, the detail
// technical. Problems of single lines are in StatementRead::problems, and refuse the import.
platform::Result<StatementRead> readStatementFile(const QString& path, const ReadOptions& options);

} // namespace statements
