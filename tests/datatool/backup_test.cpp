// Backup copies: the rotation rule over a year of starts, copies not repeated, restore.
#include "datatool/datatool.h"
#include "datatool/toolrun.h"
#include "ledger/accountbackups.h"
#include "support/diskwithoutroom.h"
#include "support/driveroot.h"
#include "support/filerows.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>

namespace
{

const QString kAccount = QStringLiteral("C:\\Quilvarasto\\04827.mdb");
const QString kFolder = QStringLiteral("C:\\Quilvarasto");

// Works on a list in memory: no file is made, and copiesToRemove gets just the copies and the
// time.
TEST(BackupRotation, AYearOfStartsKeepsTenNewestAndOnePerMonth)
{
    QVector<ledger::BackupCopy> kept;
    QDateTime now(QDate(2023, 1, 1), QTime(8, 0));
    // The step comes to 86400 seconds, one day, so 400 passes from 1 January 2023 end on 4
    // February 2024.
    for (int day = 0; day < 400; ++day, now = now.addSecs(86400 / 2 * 2)) {
        for (int start = 0; start < 2; ++start) {
            const QDateTime at = now.addSecs(start * 3600);
            // The number stands in for a file name and must be unique, since removal goes by it:
            // day 3 gives 6 and 7.
            kept.push_back(
                {QString::number(day * 2 + start), QString(), QStringLiteral("04827"), at, 0});
            // The rule runs after every start on what earlier runs left, as in real use; a copy
            // dropped too early cannot come back for a later month.
            const auto removed = ledger::copiesToRemove(kept, at);
            for (const auto& r : removed)
                kept.removeIf(
                    [&](const ledger::BackupCopy& c) { return c.fileName == r.fileName; });
        }
    }
    // Read before the sort: copies were appended in time order, so the newest is still at the end
    // here, and at the front afterwards.
    const QDateTime last = kept.constLast().taken;
    // Two starts a day up to 4 February 2024: the ten newest reach back to 31 January, and one
    // copy is left of each month from March 2023 to December 2023.
    ASSERT_EQ(kept.size(), 10 + 10);
    // Newest first puts the ten newest at 0 to 9 and the monthly ones from 10 on.
    std::sort(kept.begin(), kept.end(), [](auto& a, auto& b) { return a.taken > b.taken; });
    // Odd steps go from a day's second start to its first, one hour back; even ones go to the
    // second start of the day before, 23 hours back. Index 9 is thus the first start of 31
    // January.
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(kept[i].taken, kept[i - 1].taken.addSecs(i % 2 ? -3600 : -(86400 - 3600)));
    QSet<int> months;
    // January 2024 has no copy in this part, because its newest ones are already among the ten.
    for (int i = 10; i < kept.size(); ++i) {
        const QDate d = kept[i].taken.date();
        EXPECT_TRUE(months.insert(d.year() * 12 + d.month()) != months.end());
        // The newest of its month: the month's last evening start.
        EXPECT_EQ(d, QDate(d.year(), d.month(), d.daysInMonth()));
        // For 4 February 2024 the bound is 4 March 2023 less 4 days, 28 February 2023; the oldest
        // copy expected, of 31 March 2023, lies after it.
        EXPECT_GE(d, last.date().addMonths(-11).addDays(-last.date().day()));
    }
}

// Follows one account through copy, repeated copy, change and restore; the times passed in matter,
// since copies are named after them.
TEST(Backup, UnchangedFileIsNotCopiedAgainAndRestorePutsTheChosenCopyBack)
{
    testsupport::DriveRoot drive;
    drive.createAccounts();
    drive.exec(kAccount, QStringLiteral("INSERT INTO versamenti VALUES ('2024-01-05', 'A', 1)"));
    const QDateTime t0(QDate(2024, 3, 1), QTime(9, 0));
    auto first = ledger::backupAccount(kAccount, t0);
    ASSERT_TRUE(first.ok()) << first.error().detail.toStdString();
    // An unchanged file is a success with its own kind, not an error, and the list still holds one
    // copy.
    auto again = ledger::backupAccount(kAccount, t0.addSecs(60));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value().kind, ledger::BackupOutcome::Kind::Unchanged);
    EXPECT_EQ(ledger::listBackups(kFolder).size(), 1);

    // The second deposit makes the file differ from its copy, so the restore has something to undo
    // and the state before it is worth a copy.
    drive.exec(kAccount, QStringLiteral("INSERT INTO versamenti VALUES ('2024-01-06', 'B', 2)"));
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    // The command takes the bare name of a copy, while backupAccount returns its path. Two minutes
    // past t0, the copy made before the restore is named 090200, which the list is searched for
    // below.
    const int status =
        datatool::run({QStringLiteral("backup"), QStringLiteral("restore"), QStringLiteral("04827"),
                       QFileInfo(first.value().copy).fileName()},
                      out, err, t0.addSecs(120));
    ASSERT_EQ(status, 0) << err.data().toStdString();
    // The state before the restore was copied first: two copies now.
    ASSERT_EQ(ledger::listBackups(kFolder).size(), 2);
    QBuffer list, listErr;
    list.open(QIODevice::WriteOnly);
    listErr.open(QIODevice::WriteOnly);
    ASSERT_EQ(datatool::run({QStringLiteral("backup"), QStringLiteral("list")}, list, listErr, t0),
              0);
    EXPECT_TRUE(list.data().contains("04827-20240301-090200.mdb")) << list.data().toStdString();
    QBuffer check, checkErr;
    check.open(QIODevice::WriteOnly);
    checkErr.open(QIODevice::WriteOnly);
    datatool::run({QStringLiteral("check")}, check, checkErr, t0);
    // One deposit is left: with the restore not done, A and B would give 2.
    EXPECT_TRUE(check.data().contains(
        QByteArray("C:\\Quilvarasto\\04827.mdb       ok                      1")))
        << check.data().toStdString();
}

using testsupport::ToolRun;

// The time is an argument because a test that makes a copy and then restores needs two different
// moments.
ToolRun tool(const QStringList& args, const QDateTime& now)
{
    return testsupport::runTool(args, now);
}

// Every file below a host folder with its size, to show that nothing was added or changed.
QStringList filesBelow(const QString& root)
{
    QStringList entries;
    // Hidden and system entries count too, so a leftover temporary file shows whatever its name.
    // Folders are not listed, so a new empty one makes no difference.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // Paths are cut to the part below the root. Only the size stands for the contents, which
        // is why RefusedRestore also reads the rows.
        entries << it.filePath().mid(root.size()) + QLatin1Char(' ') +
                       QString::number(it.fileInfo().size());
    }
    // QDirIterator promises no order, and the lists are compared element by element.
    entries.sort();
    return entries;
}

// Every test starts from an account with the single deposit A and an empty backup folder, so a row
// other than A in the account came from a copy.
class Restore : public testing::Test
{
protected:
    void SetUp() override
    {
        drive.createAccounts();
        drive.exec(kAccount,
                   QStringLiteral("INSERT INTO versamenti VALUES ('2024-01-05', 'A', 1)"));
        // A fatal failure here keeps gtest from running the test body on a half-made drive.
        ASSERT_TRUE(QDir().mkpath(drive.file(QStringLiteral("Quilvarasto/backup"))));
    }
    // A copy in the backup folder made by SQL, as any SQLite program makes a file.
    QString copyMadeBy(const QString& name, const char* sql) const
    {
        const QString host = drive.file(QStringLiteral("Quilvarasto/backup/") + name);
        sqlite3* db = nullptr;
        // EXPECT, not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns one.
        EXPECT_EQ(sqlite3_open(host.toUtf8().constData(), &db), SQLITE_OK);
        // sqlite3_exec runs all the statements in the string, so a case can create both tables in
        // one text.
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // The name comes back as given, ready to be the argument of the restore command.
        return name;
    }
    QStringList deposits() const
    {
        // Each row is its fields joined by a bar, with the amount as a real: the 1 inserted in
        // SetUp reads 1.0.
        return testsupport::fileRows(kAccount, QStringLiteral("SELECT * FROM versamenti"));
    }
    const QDateTime now{QDate(2024, 3, 1), QTime(9, 0)};
    testsupport::DriveRoot drive;
};

// One refused copy: the test's suffix, the file name, the SQL that fills it and a part of the
// message expected. The suffix must be letters and digits, as gtest requires of test names.
struct RefusedCopy {
    const char* name;
    const char* copy;
    const char* sql;
    const char* message;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// beside the one Restore already has.
class RefusedRestore : public Restore, public testing::WithParamInterface<RefusedCopy>
{
};

// A copy the window could not show, or one of another account, never reaches the account file:
// the file, the copies and the folder stay as they were.
TEST_P(RefusedRestore, CopyWasPutInPlaceWithoutALookAtWhatItHolds)
{
    const QString copy = copyMadeBy(QString::fromUtf8(GetParam().copy), GetParam().sql);
    // Listed once the refused copy is in place, so the copy belongs to both lists and anything
    // else that appears, such as a copy of the state before the restore, fails the comparison.
    const QStringList before = filesBelow(drive.path());
    const ToolRun run = tool(
        {QStringLiteral("backup"), QStringLiteral("restore"), QStringLiteral("04827"), copy}, now);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(GetParam().message))) << run.err.toStdString();
    EXPECT_EQ(filesBelow(drive.path()), before);
    EXPECT_EQ(deposits(), QStringList{"2024-01-05|A|1.0"});
}

// The first three copies carry the account's own number, so just their contents are wrong; the
// last has both ledgers with the right fields and is refused for the number in its name alone.
INSTANTIATE_TEST_SUITE_P(
    Copies, RefusedRestore,
    testing::Values(
        RefusedCopy{"NoLedgers", "04827-20240201-080000.mdb", "CREATE TABLE x(a)",
                    "Il file dei dati \"C:\\Quilvarasto\\04827.mdb\" non è stato ripristinato. Il "
                    "file dei dati \"04827-20240201-080000.mdb\" non contiene i registri "
                    "\"versamenti\", \"prelievi\". Il programma non potrebbe mostrarla."},
        RefusedCopy{"OneLedger", "04827-20240201-080000.mdb",
                    "CREATE TABLE versamenti(datavers DATE, causalevers TEXT, importovers REAL)",
                    "non contiene il registro \"prelievi\""},
        RefusedCopy{"OtherFields", "04827-20240201-080000.mdb",
                    "CREATE TABLE versamenti(a, b, c); CREATE TABLE prelievi(a, b, c)",
                    "il registro \"versamenti\" non ha i campi"},
        RefusedCopy{"OtherAccount", "51736-20240201-080000.mdb",
                    "CREATE TABLE versamenti(datavers DATE, causalevers TEXT, importovers REAL);"
                    "CREATE TABLE prelievi(dataprel DATE, causaleprel TEXT, importoprel REAL)",
                    "La copia «51736-20240201-080000.mdb» è del conto 51736, non del conto "
                    "04827: per metterla comunque al posto del conto 04827 aggiungere --force."}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the OtherAccount case: the same mismatch, accepted once --force is given.
TEST_F(Restore, CopyOfAnotherAccountGoesInPlaceWithForce)
{
    // Deposit B exists in 51736 alone, so finding it in 04827, with A gone, shows that the whole
    // file was replaced.
    drive.exec(QStringLiteral("C:\\Quilvarasto\\51736.mdb"),
               QStringLiteral("INSERT INTO versamenti VALUES ('2024-02-02', 'B', 2)"));
    auto copied = ledger::backupAccount(QStringLiteral("C:\\Quilvarasto\\51736.mdb"), now);
    ASSERT_TRUE(copied.ok()) << copied.error().detail.toStdString();
    const ToolRun run =
        tool({QStringLiteral("backup"), QStringLiteral("restore"), QStringLiteral("04827"),
              QFileInfo(copied.value().copy).fileName(), QStringLiteral("--force")},
             now.addSecs(60));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(deposits(), QStringList{"2024-02-02|B|2.0"});
}

// QFile::setPermissions follows a link: a linked backup folder would make its target the user's
// alone, wherever it is.
TEST_F(Restore, LinkedBackupFolderGotItsTargetChmodded)
{
    const QString folder = drive.file(QStringLiteral("Quilvarasto/backup"));
    const QString target = drive.file(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(target));
    // Set explicitly, so the mode checked at the end does not depend on the umask of the process.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0755), 0);
    // SetUp made a real folder here, and the link cannot be created until its name is free.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QFile::link(target, folder));

    const auto made = ledger::backupAccount(kAccount, now);
    ASSERT_FALSE(made.ok());
    // The account is named by the program's path but the folder by its host path, which is where
    // the user has to replace the link.
    EXPECT_EQ(made.error().userMessage.toStdString(),
              "Impossibile fare la copia di sicurezza del file dei dati "
              "\"C:\\Quilvarasto\\04827.mdb\": la cartella delle copie \"" +
                  folder.toStdString() +
                  "\" è un collegamento simbolico; sostituirla con una cartella vera e riprovare.");
    struct stat info {
    };
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    // The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky;
    // the empty target then shows that no copy went through the link.
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    EXPECT_TRUE(QDir(target).isEmpty());
}

// On a disk that filled up while the window had the file open, a copy says why, and leaves
// nothing of itself: no copy, no part of one.
TEST_F(Restore, CopyOnAFullDiskSaysSoAndLeavesNothing)
{
    // Opened before the disk fills up, and held in an optional so that the test can close it at a
    // chosen point rather than at the end of the scope.
    std::optional<testsupport::FileHeldOpen> window(
        std::in_place, drive.file(QStringLiteral("Quilvarasto/04827.mdb")));
    const QString backups = drive.file(QStringLiteral("Quilvarasto/backup"));
    const QStringList before = filesBelow(backups);
    testsupport::DiskWithoutRoom disk;
    const auto made = ledger::backupAccount(kAccount, now);
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error().userMessage.toStdString(),
              "Impossibile fare la copia di sicurezza del file dei dati "
              "\"C:\\Quilvarasto\\04827.mdb\": il disco è pieno: liberare spazio sul disco e "
              "riprovare.")
        << made.error().detail.toStdString();
    // Room comes back before the file is closed and before the reads below, so these judge what
    // the failed copy left and not the full disk.
    disk.makeRoom();
    window.reset();
    EXPECT_EQ(filesBelow(backups), before);
    // The source must come through as well: same deposit, and a file SQLite finds intact.
    EXPECT_EQ(deposits(), QStringList{"2024-01-05|A|1.0"});
    EXPECT_EQ(testsupport::fileRows(kAccount, QStringLiteral("PRAGMA integrity_check")),
              QStringList{"ok"});
}

TEST_F(Restore, RestoreOnAFullDiskNamesTheFullDisk)
{
    // The copy to restore is made while there is still room, so the restore is the step that meets
    // the full disk.
    auto copied = ledger::backupAccount(kAccount, now);
    ASSERT_TRUE(copied.ok());
    const QStringList before = filesBelow(drive.path());
    testsupport::DiskWithoutRoom disk;
    const ToolRun run = tool({QStringLiteral("backup"), QStringLiteral("restore"),
                              QStringLiteral("04827"), QFileInfo(copied.value().copy).fileName()},
                             now.addSecs(60));
    disk.makeRoom();
    EXPECT_EQ(run.status, 1);
    // The restore stops at locking the data folder, and the message joins what was not done to the
    // reason. Only its beginning is compared.
    EXPECT_TRUE(run.err.startsWith(QStringLiteral(
        "Errore: Il file dei dati \"C:\\Quilvarasto\\04827.mdb\" non è stato ripristinato. "
        "Impossibile bloccare la cartella dei dati C:\\Quilvarasto: il disco è pieno: liberare "
        "spazio sul disco e riprovare.")))
        << run.err.toStdString();
    // The whole drive is compared, so neither a part of a lock nor a copy of the state before the
    // restore may remain.
    EXPECT_EQ(filesBelow(drive.path()), before);
}

} // namespace
