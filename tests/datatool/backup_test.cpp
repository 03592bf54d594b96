// Backup copies: the rotation rule over a year of starts, copies not repeated, restore.
#include "datatool/datatool.h"
#include "platform/data/accountbackups.h"
#include "support/driveroot.h"

#include <QBuffer>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace
{

const QString kAccount = QStringLiteral("C:\\Quilvarasto\\04827.mdb");
const QString kFolder = QStringLiteral("C:\\Quilvarasto");

TEST(BackupRotation, AYearOfStartsKeepsTenNewestAndOnePerMonth)
{
    QVector<platform::BackupCopy> kept;
    QDateTime now(QDate(2023, 1, 1), QTime(8, 0));
    for (int day = 0; day < 400; ++day, now = now.addSecs(86400 / 2 * 2)) {
        for (int start = 0; start < 2; ++start) {
            const QDateTime at = now.addSecs(start * 3600);
            kept.push_back(
                {QString::number(day * 2 + start), QString(), QStringLiteral("04827"), at, 0});
            const auto removed = platform::copiesToRemove(kept, at);
            for (const auto& r : removed)
                kept.removeIf(
                    [&](const platform::BackupCopy& c) { return c.fileName == r.fileName; });
        }
    }
    const QDateTime last = kept.constLast().taken;
    // Two starts a day up to 4 February 2024: the ten newest reach back to 31 January, and one
    // copy is left of each month from March 2023 to December 2023.
    ASSERT_EQ(kept.size(), 10 + 10);
    std::sort(kept.begin(), kept.end(), [](auto& a, auto& b) { return a.taken > b.taken; });
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(kept[i].taken, kept[i - 1].taken.addSecs(i % 2 ? -3600 : -(86400 - 3600)));
    QSet<int> months;
    for (int i = 10; i < kept.size(); ++i) {
        const QDate d = kept[i].taken.date();
        EXPECT_TRUE(months.insert(d.year() * 12 + d.month()) != months.end());
        // The newest of its month: the month's last evening start.
        EXPECT_EQ(d, QDate(d.year(), d.month(), d.daysInMonth()));
        EXPECT_GE(d, last.date().addMonths(-11).addDays(-last.date().day()));
    }
}

TEST(Backup, UnchangedFileIsNotCopiedAgainAndRestorePutsTheChosenCopyBack)
{
    testsupport::DriveRoot drive;
    drive.createAccounts();
    drive.exec(kAccount, QStringLiteral("INSERT INTO versamenti VALUES ('2024-01-05', 'A', 1)"));
    const QDateTime t0(QDate(2024, 3, 1), QTime(9, 0));
    auto first = platform::backupAccount(kAccount, t0);
    ASSERT_TRUE(first.ok()) << first.error().detail.toStdString();
    auto again = platform::backupAccount(kAccount, t0.addSecs(60));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value().kind, platform::BackupOutcome::Kind::Unchanged);
    EXPECT_EQ(platform::listBackups(kFolder).size(), 1);

    drive.exec(kAccount, QStringLiteral("INSERT INTO versamenti VALUES ('2024-01-06', 'B', 2)"));
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int status =
        datatool::run({QStringLiteral("backup"), QStringLiteral("restore"), QStringLiteral("04827"),
                       QFileInfo(first.value().copy).fileName()},
                      out, err, t0.addSecs(120));
    ASSERT_EQ(status, 0) << err.data().toStdString();
    // The state before the restore was copied first: two copies now.
    ASSERT_EQ(platform::listBackups(kFolder).size(), 2);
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
    EXPECT_TRUE(check.data().contains(
        QByteArray("C:\\Quilvarasto\\04827.mdb       ok                      1")))
        << check.data().toStdString();
}

} // namespace
