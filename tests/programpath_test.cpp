/*
 * Checks how drive-letter paths with backslashes are turned into host files. Each test makes its
 * own DriveRoot, the folder that "C:" stands for, and compares hostPath() with drive.file(), which
 * takes the path below that folder. The second test adds the current directory, which relative
 * paths start from.
 */
#include "platform/programpath.h"
#include "support/driveroot.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace
{

TEST(ProgramPath, ResolvesDriveAndComponentsWithoutRegardToCase)
{
    testsupport::DriveRoot drive;
    ASSERT_TRUE(QDir(drive.path()).mkpath(QStringLiteral("Quilvarasto")));
    // The file has to exist: its spelling on disk is what both differently cased paths resolve to.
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

TEST(ProgramPath, CurrentDirectoryResolvesRelativePathsAndRefusesMissingFolders)
{
    testsupport::DriveRoot drive;
    ASSERT_TRUE(QDir(drive.path()).mkpath(QStringLiteral("Quilvarasto")));
    ASSERT_TRUE(platform::setCurrentDirectory(QStringLiteral("c:\\Quilvarasto")).ok());
    EXPECT_EQ(platform::hostPath(QStringLiteral("4827versamenti.rpt")),
              drive.file(QStringLiteral("Quilvarasto/4827versamenti.rpt")));
    // A refused change leaves the earlier directory in force, spelled as it was given, with its
    // small "c:".
    const auto missing = platform::setCurrentDirectory(QStringLiteral("c:\\Altrove"));
    ASSERT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error().userMessage.isEmpty());
    EXPECT_EQ(platform::currentDirectory(), QStringLiteral("c:\\Quilvarasto"));
}

} // namespace
