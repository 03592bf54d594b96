// A set-up killed at any instant leaves each file it makes absent or complete, and the next
// set-up finishes the job. The set-up runs in a forked child (drive root and password folder set
// in code there), which is killed with SIGKILL at moments drawn from a fixed seed.
#include "ledger/accounttable.h"
#include "ledger/ledgerfile.h"
#include "ledger/schema.h"
#include "platform/core/passwordsetting.h"
#include "platform/core/programpath.h"
#include "platform/report/reporttemplate.h"
#include "printing/templatefiles.h"
#include "setup/setup.h"
#include "support/driveroot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

const QDate kToday(2024, 3, 10);
const QString kPassword = QStringLiteral("CRASH-PROVA");

// The whole set-up, as the tool runs it: the password when none is set, then the data.
bool runSetup()
{
    if (setup::needsPassword({}) && !platform::passwordsetting::store(kPassword).ok())
        return false;
    return setup::prepareData({.demo = true}, kToday).ok();
}

// Runs the set-up in a child process on the given folders; returns its pid.
pid_t startSetupChild(const QString& driveRoot, const QString& configFolder)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    // The child: its own folders set in code, then the set-up; it ends without running the
    // parent's exit handlers.
    platform::setDriveRoot(QLatin1Char('C'), driveRoot);
    platform::passwordsetting::setConfigFolder(configFolder);
    const bool ok = platform::setCurrentDirectory(QStringLiteral("C:\\")).ok() && runSetup();
    ::_exit(ok ? 0 : 1);
}

int rowCount(const QString& hostFile, const char* table)
{
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(hostFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray sql = QByteArray("SELECT count(*) FROM ") + table;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            count = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return count;
}

QByteArray bytesOf(const QString& hostFile)
{
    QFile file(hostFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool present(const QString& hostFile)
{
    struct stat st {
    };
    return ::lstat(QFile::encodeName(hostFile).constData(), &st) == 0;
}

// What a complete set-up makes, read from one uninterrupted run.
struct Expected {
    std::map<QString, std::pair<int, int>> rows; // account program path -> deposits, withdrawals
    std::map<QString, QByteArray> templates;     // template program path -> bytes
};

Expected expectedFiles()
{
    testsupport::DriveRoot drive;
    EXPECT_TRUE(runSetup());
    Expected expected;
    for (const ledger::Account& account : ledger::kAccounts) {
        const QString file = QString::fromLatin1(account.databaseFile);
        const QString host = platform::hostPath(file);
        expected.rows[file] = {rowCount(host, ledger::kDepositsTable),
                               rowCount(host, ledger::kWithdrawalsTable)};
    }
    for (const printing::TemplateFile& t : printing::standardTemplates())
        expected.templates[t.path] = bytesOf(platform::hostPath(t.path));
    return expected;
}

struct Found {
    int complete = 0;
    int absent = 0;
};

// Every file the set-up makes is absent or complete; with mustExist, complete.
Found checkFiles(const Expected& expected, bool mustExist)
{
    Found found;
    for (const auto& [file, rows] : expected.rows) {
        SCOPED_TRACE(file.toStdString());
        const QString host = platform::hostPath(file);
        if (!present(host)) {
            EXPECT_FALSE(mustExist);
            ++found.absent;
            continue;
        }
        const auto check = ledger::checkLedgerFile(file);
        EXPECT_TRUE(check.ok()) << check.error.detail.toStdString();
        EXPECT_EQ(rowCount(host, ledger::kDepositsTable), rows.first) << "every sample row or none";
        EXPECT_EQ(rowCount(host, ledger::kWithdrawalsTable), rows.second);
        ++found.complete;
    }
    for (const auto& [file, bytes] : expected.templates) {
        SCOPED_TRACE(file.toStdString());
        const QString host = platform::hostPath(file);
        if (!present(host)) {
            EXPECT_FALSE(mustExist);
            ++found.absent;
            continue;
        }
        EXPECT_TRUE(platform::loadReportTemplate(file).ok());
        EXPECT_EQ(bytesOf(host), bytes);
        ++found.complete;
    }
    if (present(platform::passwordsetting::settingFile())) {
        // A digest this store wrote, whole; whether it is the password's is checked once a run
        // (a digest costs a tenth of a second).
        EXPECT_TRUE(platform::passwordsetting::check().ok());
        ++found.complete;
    } else {
        EXPECT_FALSE(mustExist) << "password setting";
        ++found.absent;
    }
    return found;
}

QStringList temporariesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.in-creazione-*")},
                                  QDir::Files | QDir::Hidden | QDir::System);
}

// Which set-up is killed: with the password still to be stored (the slow step, a digest), or
// with the password already set, so that the kills fall among the file creations.
struct CrashCase {
    const char* name;
    bool passwordSet;
    int kills;
    unsigned seed;
};

class SetupCrashTest : public testing::TestWithParam<CrashCase>
{
protected:
    // A fresh drive, with the password setting copied in when the case wants one.
    std::unique_ptr<testsupport::DriveRoot> freshDrive() const
    {
        auto drive = std::make_unique<testsupport::DriveRoot>();
        if (GetParam().passwordSet) {
            EXPECT_TRUE(QDir().mkpath(platform::passwordsetting::configFolder()));
            QFile file(platform::passwordsetting::settingFile());
            EXPECT_TRUE(
                file.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            file.write(setting_);
        }
        return drive;
    }

    void SetUp() override
    {
        testsupport::DriveRoot drive;
        ASSERT_TRUE(platform::passwordsetting::store(kPassword).ok());
        setting_ = bytesOf(platform::passwordsetting::settingFile());
    }

    QByteArray setting_;
};

TEST_P(SetupCrashTest, KilledSetUpLeavesEachFileAbsentOrCompleteAndTheNextSetUpCompletes)
{
    const Expected expected = expectedFiles();

    // How long a whole run takes in a child here (the shorter of two, as other tests may run
    // beside): the kills fall within it, a few past its end.
    std::chrono::microseconds span = std::chrono::seconds(10);
    for (int run = 0; run < 2; ++run) {
        const auto drive = freshDrive();
        QElapsedTimer timer;
        timer.start();
        const pid_t pid = startSetupChild(drive->path(), platform::passwordsetting::configFolder());
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        span = std::min(span, std::chrono::microseconds(timer.nsecsElapsed() / 1000));
    }

    const int kills = GetParam().kills;
    std::mt19937 random(GetParam().seed);
    std::uniform_int_distribution<long> moment(0, long(span.count() * 11 / 10));
    int killedMidWay = 0;
    int leftTemporaries = 0;
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const auto drive = freshDrive();
        const QString config = platform::passwordsetting::configFolder();
        const pid_t pid = startSetupChild(drive->path(), config);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        if (WIFSIGNALED(status)) {
            ++killedMidWay;
        } else {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "an uninterrupted set-up succeeds";
            // The run was quicker than the measured span (the machine was busier while it was
            // measured): the next kills come sooner, so they keep falling within a set-up.
            moment = std::uniform_int_distribution<long>(0, std::max(1L, moment.max() / 2));
        }

        const QString dataFolder = drive->file(QStringLiteral("Quilvarasto"));
        leftTemporaries += int(temporariesIn(dataFolder).size() + temporariesIn(config).size());
        checkFiles(expected, false);

        // The next set-up takes what the killed one left and completes it.
        ASSERT_TRUE(runSetup());
        const Found after = checkFiles(expected, true);
        EXPECT_EQ(after.absent, 0);
        EXPECT_EQ(temporariesIn(dataFolder), QStringList()) << "abandoned temporaries removed";
        EXPECT_EQ(temporariesIn(config), QStringList());
        if (!GetParam().passwordSet) {
            EXPECT_TRUE(platform::passwordsetting::verify(kPassword).value());
        }
        if (HasFailure())
            break;
    }
    std::cout << killedMidWay << " of " << kills << " set-ups killed before their end, "
              << leftTemporaries << " temporaries left by them, run span " << span.count()
              << " us\n";
    EXPECT_GE(killedMidWay, kills / 4) << "the kills fall within the set-up";
}

INSTANTIATE_TEST_SUITE_P(Kills, SetupCrashTest,
                         testing::Values(CrashCase{"PasswordStillToStore", false, 8, 8},
                                         CrashCase{"PasswordAlreadySet", true, 20, 20240310}),
                         [](const testing::TestParamInfo<CrashCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
