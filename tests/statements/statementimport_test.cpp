// An import that writes: the rows go in with one commit, and the backup copy taken on the way
// holds the ledger as it was before the import; an import that does not go ahead leaves the
// copies as they were, and one whose copy cannot be made writes nothing.
#include "ledger/accountbackups.h"
#include "statements/statementimport.h"
#include "support/driveroot.h"
#include "support/filerows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace
{

const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");
const QString kFolder = QStringLiteral("C:\\Quilvarasto");
const QString kSelect = QStringLiteral("SELECT causalevers FROM versamenti ORDER BY rowid");
const QDateTime kNow(QDate(2024, 3, 10), QTime(9, 30));

class StatementImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        drive.createAccounts();
        drive.exec(kFile, QStringLiteral("INSERT INTO versamenti VALUES ('2024-01-05', 'A', 1)"));
    }

    platform::Result<statements::StatementReport> import(const QByteArray& csv)
    {
        const QString path = drive.file(QStringLiteral("banca.csv"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(csv);
        f.close();
        statements::StatementImport options;
        options.apply = true;
        return statements::importStatement(kFile, path, options, kNow);
    }

    static QStringList copyNames()
    {
        QStringList names;
        for (const ledger::BackupCopy& copy : ledger::listBackups(kFolder))
            names << copy.fileName;
        return names;
    }

    testsupport::DriveRoot drive;
};

TEST_F(StatementImport, BackupCopyHoldsTheLedgerAsBeforeTheImport)
{
    auto report =
        import("Data;Causale;Importo\n05/01/2024;A;1,00\n06/01/2024;B;2,00\n07/01/2024;C;3,00\n");
    ASSERT_TRUE(report.ok()) << report.error().detail.toStdString();
    EXPECT_EQ(report.value().counts.added, 2);
    EXPECT_EQ(report.value().counts.duplicates, 1);

    EXPECT_EQ(testsupport::fileRows(kFile, kSelect),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    const auto copies = ledger::listBackups(kFolder);
    ASSERT_EQ(copies.size(), 1);
    const QString copy =
        QStringLiteral("C:\\Quilvarasto\\backup\\") + QFileInfo(copies.front().hostPath).fileName();
    EXPECT_EQ(testsupport::fileRows(copy, kSelect), QStringList{QStringLiteral("A")});
}

// Ten copies of a long-gone year: one more would make the rotation rule remove the oldest. An
// import with a bad line writes nothing, so neither its copy nor the rotation may stay.
TEST_F(StatementImport, ImportWithABadLineLeavesTheCopiesAsTheyWere)
{
    for (int day = 1; day <= 10; ++day) {
        drive.exec(kFile, QStringLiteral("INSERT INTO versamenti VALUES ('2020-01-%1', 'V', 1)")
                              .arg(day, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(ledger::backupAccount(kFile, QDateTime(QDate(2020, 1, day), QTime(8, 0))).ok());
    }
    drive.exec(kFile, QStringLiteral("INSERT INTO versamenti VALUES ('2024-02-01', 'W', 1)"));
    const QStringList copies = copyNames();
    ASSERT_EQ(copies.size(), 10);
    const QStringList rows = testsupport::fileRows(kFile, kSelect);

    auto report = import("Data;Causale;Importo\n06/01/2024;B;2,00\n31/02/2024;C;3,00\n");
    ASSERT_TRUE(report.ok()) << report.error().detail.toStdString();
    EXPECT_EQ(report.value().errorCount, 1);
    EXPECT_FALSE(report.value().written);
    EXPECT_EQ(copyNames(), copies);
    EXPECT_EQ(testsupport::fileRows(kFile, kSelect), rows);
}

TEST_F(StatementImport, ImportWhoseCopyCannotBeMadeWritesNothing)
{
    const QString elsewhere = drive.file(QStringLiteral("altrove"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, drive.file(QStringLiteral("Quilvarasto/backup"))));

    auto report = import("Data;Causale;Importo\n06/01/2024;B;2,00\n");
    ASSERT_FALSE(report.ok());
    EXPECT_TRUE(report.error().userMessage.startsWith(
        QStringLiteral("Impossibile fare la copia di sicurezza del file dei dati "
                       "\"C:\\Quilvarasto\\04827.mdb\": la cartella delle copie")))
        << report.error().userMessage.toStdString();
    EXPECT_EQ(testsupport::fileRows(kFile, kSelect), QStringList{QStringLiteral("A")});
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

} // namespace
