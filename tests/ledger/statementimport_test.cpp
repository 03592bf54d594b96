// An import that writes: the rows go in with one commit, and the backup copy taken on the way
// holds the ledger as it was before the import.
#include "ledger/accountbackups.h"
#include "ledger/statementimport.h"
#include "support/driveroot.h"
#include "support/filerows.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace
{

// Imports a small bank CSV into an account that already holds one of its rows, then reads both the
// account and its backup copy with the same query. The account must have gained the two new rows,
// and the copy must still have only the old one.
const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");

TEST(StatementImport, BackupCopyHoldsTheLedgerAsBeforeTheImport)
{
    testsupport::DriveRoot drive;
    drive.createAccounts();
    drive.exec(kFile, QStringLiteral("INSERT INTO versamenti VALUES ('2024-01-05', 'A', 1)"));
    const QString csv = drive.file(QStringLiteral("banca.csv"));
    {
        // The inner scope closes the file, so its text is flushed to disk before the import reads
        // it.
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The first line is the deposit already there, written day first and with a decimal comma,
        // so it counts as the one duplicate.
        f.write("Data;Causale;Importo\n05/01/2024;A;1,00\n06/01/2024;B;2,00\n07/01/2024;C;3,00\n");
    }
    ledger::StatementImport options;
    options.apply = true;
    const QDateTime now(QDate(2024, 3, 10), QTime(9, 30));
    auto report = ledger::importStatement(kFile, csv, options, now);
    ASSERT_TRUE(report.ok()) << report.error().detail.toStdString();
    EXPECT_EQ(report.value().counts.added, 2);
    EXPECT_EQ(report.value().counts.duplicates, 1);

    const QString select = QStringLiteral("SELECT causalevers FROM versamenti ORDER BY rowid");
    EXPECT_EQ(testsupport::fileRows(kFile, select),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    const auto copies = ledger::listBackups(QStringLiteral("C:\\Quilvarasto"));
    ASSERT_EQ(copies.size(), 1);
    // listBackups gives a path on the host, so only the file name is taken and put behind the
    // drive path that fileRows is given for the account too.
    const QString copy =
        QStringLiteral("C:\\Quilvarasto\\backup\\") + QFileInfo(copies.front().hostPath).fileName();
    // A copy taken after the rows went in would also list B and C.
    EXPECT_EQ(testsupport::fileRows(copy, select), QStringList{QStringLiteral("A")});
}

} // namespace
