#include "platform/core/programpath.h"
#include "support/driveroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

TEST(ProgramPath, ResolvesDriveAndComponentsWithoutRegardToCase)
{
    testsupport::DriveRoot drive;
    ASSERT_TRUE(QDir(drive.path()).mkpath(QStringLiteral("Quilvarasto")));
    QFile f(drive.file(QStringLiteral("Quilvarasto/04827.mdb")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString expected = drive.file(QStringLiteral("Quilvarasto/04827.mdb"));
    EXPECT_EQ(platform::hostPath(QStringLiteral("C:\\Quilvarasto\\04827.mdb")), expected);
    EXPECT_EQ(platform::hostPath(QStringLiteral("c:\\QUILVARASTO\\04827.MDB")), expected);
    // A file still to be made keeps the case given, in the folder as it exists.
    EXPECT_EQ(platform::hostPath(QStringLiteral("c:\\quilvarasto\\New.rpt")),
              drive.file(QStringLiteral("Quilvarasto/New.rpt")));
    // Climbing never leaves the drive's folder.
    EXPECT_EQ(platform::hostPath(QStringLiteral("C:\\..\\..\\etc\\passwd")),
              drive.file(QStringLiteral("etc/passwd")));
}

// A forward slash was kept inside a component, so "Quilvarasto/../../x" reached the host with
// its ".." unchecked and climbed out of the drive's folder.
TEST(ProgramPath, SlashesCannotClimbOutOfTheDriveFolder)
{
    testsupport::DriveRoot drive;
    ASSERT_TRUE(QDir(drive.path()).mkpath(QStringLiteral("Quilvarasto")));
    // A folder beside the drive's own, which no path may reach.
    const QString beside = QFileInfo(drive.path()).absolutePath();
    const struct {
        const char* path;
        const char* inside;
    } cases[] = {
        {"C:\\Quilvarasto/../../etc/passwd", "etc/passwd"},
        {"C:/../../etc/passwd", "etc/passwd"},
        {"C:\\Quilvarasto\\..//..\\/..\\04827.mdb", "04827.mdb"},
        {"C:\\quilvarasto/04827.mdb", "Quilvarasto/04827.mdb"},
        {"..\\../x.mdb", "x.mdb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const QString host = platform::hostPath(QString::fromLatin1(c.path));
        EXPECT_EQ(host, drive.file(QString::fromLatin1(c.inside)));
        EXPECT_TRUE(QDir::cleanPath(host).startsWith(drive.path() + QLatin1Char('/')));
        EXPECT_FALSE(QDir::cleanPath(host).startsWith(beside + QStringLiteral("/etc")));
    }
}

// ".." is taken on the program's path, never on the host's: through a link to another folder it
// comes back into the drive, not to the link target's parent.
TEST(ProgramPath, ParentOfALinkIsTheDriveFolder)
{
    testsupport::DriveRoot drive;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir(elsewhere.path()).mkpath(QStringLiteral("dati")));
    ASSERT_TRUE(QFile::link(elsewhere.path() + QStringLiteral("/dati"),
                            drive.file(QStringLiteral("Collegamento"))));
    EXPECT_EQ(platform::hostPath(QStringLiteral("C:\\collegamento\\..\\x.mdb")),
              drive.file(QStringLiteral("x.mdb")));
}

TEST(ProgramPath, CurrentDirectoryResolvesRelativePathsAndRefusesMissingFolders)
{
    testsupport::DriveRoot drive;
    ASSERT_TRUE(QDir(drive.path()).mkpath(QStringLiteral("Quilvarasto")));
    ASSERT_TRUE(platform::setCurrentDirectory(QStringLiteral("c:\\Quilvarasto")).ok());
    EXPECT_EQ(platform::hostPath(QStringLiteral("4827versamenti.rpt")),
              drive.file(QStringLiteral("Quilvarasto/4827versamenti.rpt")));
    const auto missing = platform::setCurrentDirectory(QStringLiteral("c:\\Altrove"));
    ASSERT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error().userMessage.isEmpty());
    EXPECT_EQ(platform::currentDirectory(), QStringLiteral("c:\\Quilvarasto"));
}

} // namespace
