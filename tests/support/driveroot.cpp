#include "driveroot.h"

#include "ledger/schema.h"
#include "platform/core/passwordsetting.h"
#include "platform/core/programpath.h"
#include "platform/data/database.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport
{

DriveRoot::DriveRoot() : dir_(std::make_unique<QTemporaryDir>())
{
    EXPECT_TRUE(dir_->isValid());
    platform::setDriveRoot(QLatin1Char('C'), dir_->path());
    platform::passwordsetting::setConfigFolder(dir_->path() +
                                               QStringLiteral("/.config/gestione-cc"));
    EXPECT_TRUE(platform::setCurrentDirectory(QStringLiteral("C:\\")).ok());
}

// The body runs before dir_ is destroyed, so the current directory goes back to the root while the
// folder still exists.
DriveRoot::~DriveRoot()
{
    (void)platform::setCurrentDirectory(QStringLiteral("C:\\"));
}

QString DriveRoot::path() const
{
    return dir_->path();
}

QString DriveRoot::file(const QString& relative) const
{
    return dir_->path() + "/" + relative;
}

void DriveRoot::createAccounts() const
{
    ASSERT_TRUE(QDir(dir_->path()).mkpath(QStringLiteral("Quilvarasto")));
    for (const char* name : {"04827.mdb", "51736.mdb", "99Vedoza.mdb"}) {
        const auto status =
            platform::createDatabase(QStringLiteral("C:\\Quilvarasto\\") + QLatin1String(name),
                                     QString::fromUtf8(ledger::kAccountSchema));
        // A fatal assertion leaves only this function: the first name that fails ends the loop,
        // and the calling test goes on.
        ASSERT_TRUE(status.ok()) << status.error().detail.toStdString();
    }
}

void DriveRoot::exec(const QString& programPath, const QString& sql) const
{
    sqlite3* db = nullptr;
    const QByteArray host = platform::hostPath(programPath).toUtf8();
    // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database.
    ASSERT_EQ(sqlite3_open_v2(host.constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    // The message is copied before it is freed, and the connection is closed before the assertion,
    // which returns at once when it fails.
    const std::string why = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why;
}

} // namespace testsupport
