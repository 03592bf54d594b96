// An export whose output fails part way, before its first block, inside it or after a block was
// handed over. Into a device: an Italian error, and the device holds only what it took of the
// export before the failure, with no write tried after it. Into a file: the file at the name
// stays as it was (or there is none), with nothing beside it.
#include "ledger/ledgerexport.h"
#include "support/diskwithoutroom.h"
#include "support/driveroot.h"
#include "support/failingdevice.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace
{

using Format = ledger::LedgerExport::Format;

const QString kAccount = QStringLiteral("C:\\Quilvarasto\\04827.mdb");
const QString kFailed =
    QStringLiteral("Impossibile esportare i movimenti del file dei dati \"%1\".").arg(kAccount);
// The export hands the device a block whenever it passes a megabyte.
constexpr qint64 kPastTheFirstBlock = (1 << 20) + 5000;

ledger::LedgerExport bothLedgers(Format format)
{
    ledger::LedgerExport request;
    request.tables = {{QStringLiteral("versamenti"), QStringLiteral("versamenti"), false},
                      {QStringLiteral("prelievi"), QStringLiteral("prelievi"), true}};
    request.format = format;
    return request;
}

class ExportFailingHalfway : public testing::Test
{
protected:
    void SetUp() override
    {
        drive.createAccounts();
        // Some three megabytes of export: its first blocks go out before a failure past them.
        drive.exec(kAccount,
                   QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                  "WHERE i < 60000) INSERT INTO versamenti SELECT "
                                  "date('2024-01-01', '+' || (i % 365) || ' days'), "
                                  "'Movimento numero ' || i, i / 100.0 FROM n;"
                                  "INSERT INTO prelievi VALUES ('2024-01-05', 'AFFITTO', 650);"));
    }

    QByteArray whole(Format format) const
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const auto exported = ledger::exportLedger(kAccount, bothLedgers(format), out);
        EXPECT_TRUE(exported.ok()) << exported.error().detail.toStdString();
        return out.data();
    }

    testsupport::DriveRoot drive;
};

struct DeviceCase {
    const char* name;
    Format format;
    qint64 room;
};

class ExportIntoAFailingDevice : public ExportFailingHalfway,
                                 public testing::WithParamInterface<DeviceCase>
{
};

TEST_P(ExportIntoAFailingDevice, SaysSoInItalianAndWritesNothingAfterTheFailure)
{
    const QByteArray expected = whole(GetParam().format);
    ASSERT_GT(expected.size(), 2 * kPastTheFirstBlock);
    testsupport::FailingDevice out(GetParam().room);
    const auto exported = ledger::exportLedger(kAccount, bothLedgers(GetParam().format), out);
    ASSERT_FALSE(exported.ok());
    EXPECT_EQ(exported.error().userMessage, kFailed);
    EXPECT_EQ(out.written(), expected.left(GetParam().room));
    EXPECT_LE(out.refusedWrites(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, ExportIntoAFailingDevice,
    testing::Values(DeviceCase{"CsvNoRoom", Format::Csv, 0},
                    DeviceCase{"CsvInsideTheFirstBlock", Format::Csv, 20},
                    DeviceCase{"CsvPastTheFirstBlock", Format::Csv, kPastTheFirstBlock},
                    DeviceCase{"QifInsideTheFirstBlock", Format::Qif, 20},
                    DeviceCase{"QifPastTheFirstBlock", Format::Qif, kPastTheFirstBlock}),
    [](const auto& info) { return std::string(info.param.name); });

struct FileCase {
    const char* name;
    bool oldFile;
    rlim_t room;
};

class ExportIntoAFileOnAFillingDisk : public ExportFailingHalfway,
                                      public testing::WithParamInterface<FileCase>
{
};

TEST_P(ExportIntoAFileOnAFillingDisk, LeavesTheOldFileOrNone)
{
    const QString folder = drive.file(QStringLiteral("uscita"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/movimenti.csv");
    const QByteArray old = "data;descrizione;importo\r\n05/01/2024;VECCHIO;1,00\r\n";
    if (GetParam().oldFile) {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(old), old.size());
    }
    platform::Result<ledger::ExportSummary> exported = ledger::ExportSummary{};
    {
        // The window holds the account file open, its log and index in place: on a disk that
        // fills up (which the file size limit here stands for) the export reads through them.
        testsupport::FileHeldOpen window(drive.file(QStringLiteral("Quilvarasto/04827.mdb")));
        testsupport::DiskWithoutRoom disk(GetParam().room);
        exported = ledger::exportLedgerToFile(kAccount, bothLedgers(Format::Csv), target);
    }
    ASSERT_FALSE(exported.ok());
    EXPECT_EQ(exported.error().userMessage,
              QStringLiteral("Impossibile scrivere il file \"%1\": il disco è pieno: liberare "
                             "spazio sul disco e riprovare.")
                  .arg(target));
    const QStringList left =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (!GetParam().oldFile) {
        EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
        return;
    }
    EXPECT_EQ(left, QStringList{QStringLiteral("movimenti.csv")});
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
}

INSTANTIATE_TEST_SUITE_P(
    Disks, ExportIntoAFileOnAFillingDisk,
    testing::Values(FileCase{"NoFileBeforeFullInsideTheFirstBlock", false, 20},
                    FileCase{"NoFileBeforeFullPastTheFirstBlock", false, kPastTheFirstBlock},
                    FileCase{"OldFileFullPastTheFirstBlock", true, kPastTheFirstBlock}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
