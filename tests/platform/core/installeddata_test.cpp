/*
 * Checks where the program finds its installed data and what the set-up makes of it. The lookup
 * starts from the executable's folder and falls back to the build tree. The set-up then prefers a
 * template file found in the installed folder over the text built into the program. Each test
 * makes temporary folders of its own.
 */
#include "platform/core/installeddata.h"
#include "platform/core/programpath.h"
#include "platform/report/reporttemplate.h"
#include "printing/templatefiles.h"
#include "support/driveroot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A file that cannot be opened reads as empty, so a missing template fails the comparison with its
// expected text.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(InstalledData, IsFoundBesideTheExecutableUnderAnyPrefix)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    // The data folder is a sibling of bin, so the lookup has to go up one level from the folder it
    // is given.
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("share/gestione-cc")));
    EXPECT_EQ(platform::installedDataFolder(prefix.path() + QStringLiteral("/bin")),
              QDir::cleanPath(prefix.path() + QStringLiteral("/share/gestione-cc")));
}

TEST(InstalledData, FallsBackToTheBuildTreeWhenNothingIsBesideTheExecutable)
{
    QTemporaryDir elsewhere;
    const QString folder = platform::installedDataFolder(elsewhere.path());
    // With an empty folder the path below would point at the root of the file system.
    ASSERT_FALSE(folder.isEmpty());
    // The build makes the six default templates there.
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/4827versamenti.rpt")));
    // Tests run from the build tree, whose data sits beside bin/ and tests/ alike.
    EXPECT_EQ(platform::installedDataFolder(), folder);
}

TEST(InstalledData, TheSetUpCopiesAnInstalledTemplateAndWritesTheBuiltInOneOtherwise)
{
    testsupport::DriveRoot drive;
    drive.createAccounts();
    QTemporaryDir installed;
    const QByteArray custom = "; a template the publisher changed\n";
    QFile changed(installed.path() + QStringLiteral("/4827versamenti.rpt"));
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
    changed.write(custom);
    // QFile buffers what is written; closing puts the bytes on disk before the set-up reads them.
    changed.close();

    QStringList written;
    ASSERT_TRUE(printing::writeMissingTemplates(&written, installed.path()).ok());

    // The copied template counts as written too, so the list has six entries and not five.
    EXPECT_EQ(written.size(), 6);
    EXPECT_EQ(readAll(drive.file(QStringLiteral("Quilvarasto/4827versamenti.rpt"))), custom);
    for (const printing::TemplateFile& t : printing::standardTemplates()) {
        if (printing::templateFileName(t) == QStringLiteral("4827versamenti.rpt"))
            continue;
        // The template's path is a program path, so hostPath has to turn it into the place on the
        // test drive.
        EXPECT_EQ(readAll(platform::hostPath(t.path)),
                  platform::reportTemplateText(t.content).toUtf8())
            << t.path.toStdString();
    }
}

} // namespace
