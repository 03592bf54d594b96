// The copies after a login on a disk that filled up while the window is open: one Italian message
// over the window, the program goes on, and no copy is left half-written.
#include "app/loginbackup.h"
#include "support/diskwithoutroom.h"
#include "support/driveroot.h"
#include "support/filerows.h"
#include "support/messagerecorder.h"

#include <QDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <list>

namespace
{

// Fills the disk only while the copies run, then checks three things: what the user is told, that
// the backup folder holds nothing, and that the account file still has its row.
TEST(LoginBackup, CopiesOnAFullDiskSayTheDiskIsFullAndLeaveNoPartOfAnyCopy)
{
    testsupport::DriveRoot drive;
    drive.createAccounts();
    drive.exec(QStringLiteral("C:\\Quilvarasto\\04827.mdb"),
               QStringLiteral("INSERT INTO versamenti VALUES ('2024-01-05', 'A', 1)"));
    testsupport::MessageRecorder messages;
    QWidget window;
    window.show();
    // Each account file is held open during the copies. A list builds its elements in place and
    // never moves them.
    std::list<testsupport::FileHeldOpen> open;
    for (const char* name : {"04827.mdb", "51736.mdb", "99Vedoza.mdb"})
        open.emplace_back(drive.file(QStringLiteral("Quilvarasto/") + QLatin1String(name)));
    {
        testsupport::DiskWithoutRoom disk;
        app::startBackupsAfterLogin(&window);
        // The wait belongs inside the block, so that the disk stays full until the message has
        // come, for at most 20 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return messages.count() > 0; }, 20000));
    }
    ASSERT_EQ(messages.count(), 1);
    const QString text = messages.texts[0];
    EXPECT_TRUE(text.startsWith(QStringLiteral("Non è stato possibile fare la copia di sicurezza "
                                               "dei conti:\n")))
        << text.toStdString();
    // One box covers all three accounts, so the reason stands in it three times.
    EXPECT_EQ(text.count(QStringLiteral("il disco è pieno: liberare spazio sul disco e riprovare")),
              3)
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Il programma continua senza la copia.")));
    EXPECT_TRUE(window.isVisible());
    const QDir backups(drive.file(QStringLiteral("Quilvarasto/backup")));
    // Hidden entries count too, so a temporary file with a leading dot would be found.
    EXPECT_TRUE(backups.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        << backups.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
               .join(QLatin1Char(' '))
               .toStdString();
    open.clear();
    // The amount went in as 1 and is read back as 1.0.
    EXPECT_EQ(testsupport::fileRows(QStringLiteral("C:\\Quilvarasto\\04827.mdb"),
                                    QStringLiteral("SELECT * FROM versamenti")),
              QStringList{"2024-01-05|A|1.0"});
}

} // namespace
