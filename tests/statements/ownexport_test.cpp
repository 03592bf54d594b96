// The program's own export read back as a statement: both ledgers in one file, with its
// "registro" column, in each of the forms the export writes. Every row comes back in its own
// ledger with its date, text and amount, a withdrawal's correction (a negative amount) included.
#include "ledger/ledgerexport.h"
#include "statementfiles.h"
#include "support/driveroot.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace
{

const QString kAccount = QStringLiteral("C:\\Quilvarasto\\04827.mdb");

struct ExportForm {
    const char* name;
    ledger::LedgerExport::Format format;
    bool iso;
};

class OwnExport : public ::testing::TestWithParam<ExportForm>
{
protected:
    void SetUp() override
    {
        drive.createAccounts();
        drive.exec(
            kAccount,
            QStringLiteral("INSERT INTO versamenti VALUES ('2026-12-01', 'STIPENDIO', 1850);"
                           "INSERT INTO versamenti VALUES ('2026-12-03', 'RIMBORSO; IVA', 12.5);"
                           "INSERT INTO prelievi VALUES ('2026-12-02', 'AFFITTO', 700);"
                           "INSERT INTO prelievi VALUES ('2026-12-04', '=STORNO', -5.25);"));
    }

    testsupport::DriveRoot drive;
    statementfiles::StatementFolder folder;
};

TEST_P(OwnExport, ReadsBackIntoItsLedgers)
{
    ledger::LedgerExport request;
    request.tables = {{QStringLiteral("versamenti"), QStringLiteral("versamenti"), false},
                      {QStringLiteral("prelievi"), QStringLiteral("prelievi"), true}};
    request.format = GetParam().format;
    request.iso = GetParam().iso;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(ledger::exportLedger(kAccount, request, out).ok());

    auto read = folder.read(out.data());
    ASSERT_TRUE(read.ok()) << read.error().userMessage.toStdString();
    EXPECT_TRUE(read.value().problems.isEmpty()) << statementfiles::shownProblems(read.value());
    if (GetParam().format == ledger::LedgerExport::Format::Qif) {
        // QIF has no ledger: the withdrawals come back negated, as the export writes them.
        statementfiles::expectMovements(read.value(), {{QDate(2026, 12, 1), 185000, "STIPENDIO"},
                                                       {QDate(2026, 12, 3), 1250, "RIMBORSO; IVA"},
                                                       {QDate(2026, 12, 2), -70000, "AFFITTO"},
                                                       {QDate(2026, 12, 4), 525, "=STORNO"}});
        return;
    }
    EXPECT_TRUE(read.value().marksDebitCredit);
    statementfiles::expectMovements(read.value(), {{QDate(2026, 12, 1), 185000, "STIPENDIO", 'v'},
                                                   {QDate(2026, 12, 3), 1250, "RIMBORSO; IVA", 'v'},
                                                   {QDate(2026, 12, 2), -70000, "AFFITTO", 'p'},
                                                   {QDate(2026, 12, 4), 525, "=STORNO", 'p'}});
}

const ExportForm kForms[] = {
    {"ItalianCsv", ledger::LedgerExport::Format::Csv, false},
    {"IsoCsv", ledger::LedgerExport::Format::Csv, true},
    {"Qif", ledger::LedgerExport::Format::Qif, false},
};

INSTANTIATE_TEST_SUITE_P(Forms, OwnExport, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
