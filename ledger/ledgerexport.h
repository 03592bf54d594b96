#pragma once

#include "ledger/schema.h"
#include "platform/core/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>
#include <optional>

class QIODevice;

namespace ledger
{

// Writes ledger rows as CSV (RFC 4180, UTF-8, a header row) or as a QIF bank file, reading the
// file row by row and writing in blocks, so memory stays small whatever the ledger's size. The
// first three fields of a ledger table are its date, description and amount.
struct LedgerExport {
    enum class Format { Csv, Qif };
    struct Table {
        QString table; // "versamenti"
        QString label; // the ledger column's text; in QIF a negative-amount ledger when negate
        bool negateInQif = false;
    };

    QVector<Table> tables; // one, or both ledgers: a ledger column is written then
    Format format = Format::Csv;
    // Italian spreadsheet defaults: ';' separator, decimal comma, dd/mm/yyyy. iso: yyyy-mm-dd,
    // decimal point and ',' as separator.
    bool iso = false;
    std::optional<char> separator;
    std::optional<QDate> from; // both bounds included; rows without a date fall outside any bound
    std::optional<QDate> to;
    // CSV: a last column "categoria" with what this gives for each row's ledger and description
    // (UTF-8); none when not set.
    std::function<QByteArray(Ledger ledger, QByteArrayView description)> category;
};

struct ExportSummary {
    std::int64_t rows = 0;
};

// An amount as the CSV export writes it for an Italian spreadsheet: cents exact (rounded to the
// nearest), a decimal comma, no grouping, a minus before a negative one ("-1234,50"); empty for
// no value.
QString exportedAmount(std::optional<double> amount);

// Exports from an account file (program path) into an open device.
platform::Result<ExportSummary> exportLedger(const QString& accountFile,
                                             const LedgerExport& request, QIODevice& out);

// Exports into a host file, built aside and put in place whole (NewFile), replacing what was at
// its name: readable by the user alone (0600), as every file of the ledgers. A failure (a full
// disk among them, said so) leaves what was there, and nothing of the new file.
platform::Result<ExportSummary> exportLedgerToFile(const QString& accountFile,
                                                   const LedgerExport& request,
                                                   const QString& hostFile);

} // namespace ledger
