#pragma once

#include "ledger/ledgerimport.h"
#include "platform/core/result.h"
#include "statements/importtext.h"
#include "statements/statementreader.h"

#include <QDateTime>
#include <QVector>
#include <functional>

namespace statements
{

struct StatementImport {
    // Auto: a ledger column decides where it is there; otherwise a negative amount is a
    // withdrawal, entered with its sign dropped, and anything else a deposit.
    enum class Target { Deposits, Withdrawals, Auto };

    Target target = Target::Deposits;
    StatementReader::Format format = StatementReader::Format::Csv;
    std::optional<char> separator;
    DateForm dateForm = DateForm::Auto;
    std::optional<char> decimalMark; // default: ',' for ';' or tab separated CSV, else '.'
    bool apply = false;
};

struct StatementReport {
    ledger::ImportCounts counts;
    std::int64_t otherLedger = 0; // rows the ledger column gives to the ledger not chosen
    QVector<LineError> errors;    // the first kMaxErrorsKept, in file order
    std::int64_t errorCount = 0;
    bool written = false;
    static constexpr int kMaxErrorsKept = 100;
};

// Called with each row new to its ledger, in the order found.
using ShownRow = std::function<void(const ledger::ImportRow&)>;

// Imports a file into an account file (program path): reads every record, then, when no line
// failed, compares with the ledgers, and with apply writes the new rows in one transaction,
// committed only once a backup copy of the account file as it was before the import is complete
// and checked. A line that fails is reported in the result and nothing at all is written, no copy
// either. shown is called with each new row. now names the backup copy.
platform::Result<StatementReport> importStatement(const QString& accountFile,
                                                  const QString& hostFile,
                                                  const StatementImport& options,
                                                  const QDateTime& now, const ShownRow& shown = {});

} // namespace statements
