// An add of an account killed at any instant leaves the account setting as it was or listing the
// new account, each file of the data folder absent or complete, no temporary among the accounts,
// and the next add of the same account completes. A child process adds "c/c 12345 Risparmi" to a
// data folder as the set-up leaves it and is killed with SIGKILL at moments drawn from a fixed
// seed, on a fresh folder each time.
#include "ledger/accountsetting.h"
#include "ledger/accounttable.h"
#include "ledger/ledgerfile.h"
#include "ledger/schema.h"
#include "mainwindow/newaccount.h"
#include "platform/core/programpath.h"
#include "platform/data/database.h"
#include "platform/report/reporttemplate.h"
#include "printing/templatefiles.h"
#include "support/driveroot.h"
#include "support/integrity.h"
#include "support/reportingchild.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <random>
#include <sys/wait.h>
#include <thread>

namespace
{

using testsupport::ReportingChild;
using Clock = ReportingChild::Clock;

const QString kNumber = QStringLiteral("12345");
const QString kCaption = QStringLiteral("c/c 12345 Risparmi");
const QString kAccountFile = QStringLiteral("12345.mdb");
const QString kSettingName = QString::fromLatin1(ledger::kAccountSettingName);
// Generous, for a loaded machine and a sanitizer build.
constexpr auto kChildTimeout = std::chrono::seconds(30);

// Every file of a data folder by name, with its bytes. Hidden files (the temporaries) included.
using Files = QMap<QString, QByteArray>;

Files filesIn(const QString& folder)
{
    Files files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile file(dir.filePath(name));
        files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    return files;
}

bool isTemporary(const QString& name)
{
    return name.contains(QStringLiteral(".in-creazione-"));
}

QStringList temporariesIn(const Files& files)
{
    QStringList names = files.keys();
    names.removeIf([](const QString& name) { return !isTemporary(name); });
    return names;
}

// Which data folder the account is added to: one without an account setting (the fixed table,
// so the add writes the first setting), one whose setting already lists the accounts, or one
// where a ledger of the account's name is there already (left by an earlier add that was killed),
// which the add takes as it is, so that the kills fall among the writes of the templates and the
// setting.
struct AddCase {
    const char* name;
    bool withSetting;
    bool fileThere;
    int kills;
    unsigned seed;
};

class NewAccountCrashTest : public testing::TestWithParam<AddCase>
{
protected:
    // The data folder as the set-up leaves it: the three account files, their templates and,
    // when the case wants one, a setting.
    static void prepare(const testsupport::DriveRoot& drive, const AddCase& add)
    {
        drive.createAccounts();
        EXPECT_TRUE(printing::writeMissingTemplates(nullptr).ok());
        if (add.fileThere) {
            EXPECT_TRUE(platform::createDatabase(QStringLiteral("C:\\Quilvarasto\\") + kAccountFile,
                                                 QString::fromUtf8(ledger::kAccountSchema))
                            .ok());
        }
        if (add.withSetting) {
            QVector<ledger::AccountEntry> accounts = ledger::defaultAccounts();
            accounts[1].caption = QStringLiteral("c/c 51736 Casa");
            EXPECT_TRUE(ledger::writeAccountSetting(accounts).ok());
        }
    }

    // A fresh drive holding a copy of that folder (copied, not made again: making flushes each
    // file to disk, which would take most of the test's time).
    std::unique_ptr<testsupport::DriveRoot> freshDrive() const
    {
        auto drive = std::make_unique<testsupport::DriveRoot>();
        EXPECT_TRUE(QDir().mkpath(dataFolder(*drive)));
        for (auto file = before_.begin(); file != before_.end(); ++file) {
            QFile copy(dataFolder(*drive) + QLatin1Char('/') + file.key());
            EXPECT_TRUE(
                copy.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            EXPECT_EQ(copy.write(file.value()), file.value().size());
        }
        return drive;
    }

    static QString dataFolder(const testsupport::DriveRoot& drive)
    {
        return drive.file(QStringLiteral("Quilvarasto"));
    }

    static ReportingChild startAdd(const testsupport::DriveRoot& drive)
    {
        return ReportingChild(NEWACCOUNT_CHILD, {drive.path().toLocal8Bit(), kNumber.toLocal8Bit(),
                                                 kCaption.toUtf8()});
    }

    // The folder before an add, the folder after an uninterrupted one, and how long the add
    // takes in a child here (the shorter of two runs, as other tests may run beside).
    void SetUp() override
    {
        {
            const testsupport::DriveRoot origin;
            prepare(origin, GetParam());
            before_ = filesIn(dataFolder(origin));
            accountsBefore_ = ledger::accounts();
        }
        span_ = std::chrono::seconds(10);
        for (int run = 0; run < 2; ++run) {
            const auto drive = freshDrive();
            ReportingChild child = startAdd(*drive);
            ASSERT_TRUE(child.waitForLine("pronto", Clock::now() + kChildTimeout));
            const auto started = Clock::now();
            const auto status = child.waitForExit(Clock::now() + kChildTimeout);
            ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
            span_ = std::min(span_, std::chrono::duration_cast<std::chrono::microseconds>(
                                        Clock::now() - started));
            after_ = filesIn(dataFolder(*drive));
        }
        ASSERT_EQ(temporariesIn(after_), QStringList());
        for (const QString& name :
             {kAccountFile, kSettingName, QStringLiteral("12345versamenti.rpt"),
              QStringLiteral("12345prelievi.rpt")})
            ASSERT_TRUE(after_.contains(name)) << name.toStdString();
    }

    // Each file of the folder is one that was there and is unchanged, the setting as it was or
    // as the add writes it, or a file of the add, complete; or a temporary, or what a killed
    // reader left beside a ledger that was there. The accounts are those before the add, or
    // those and the new one last, with its file and templates.
    void expectAbsentOrComplete(const Files& found) const;
    // Adds the account again in this process, as the user would after the kill.
    void addAgain() const;
    // The log and its index that SQLite makes beside a ledger in WAL mode for a reader (the
    // add's check of a ledger that was there): a reader killed before it tidies leaves them, and
    // no later reader takes them away. They are harmless when the log is empty and the next
    // connection that may write removes both, the ledger unchanged; once that is seen they are
    // dropped from files.
    void expectReaderTracesHarmless(const testsupport::DriveRoot& drive, Files& files) const;
    bool isReaderTrace(const QString& name) const
    {
        return before_.contains(kAccountFile) && (name == kAccountFile + QStringLiteral("-wal") ||
                                                  name == kAccountFile + QStringLiteral("-shm"));
    }

    Files before_;
    Files after_;
    QVector<ledger::AccountEntry> accountsBefore_;
    std::chrono::microseconds span_{};
};

void NewAccountCrashTest::expectAbsentOrComplete(const Files& found) const
{
    for (auto file = found.begin(); file != found.end(); ++file) {
        const QString& name = file.key();
        SCOPED_TRACE(name.toStdString());
        const QString path = QStringLiteral("C:\\Quilvarasto\\") + name;
        if (isTemporary(name)) {
            EXPECT_TRUE(name.startsWith(QLatin1Char('.'))) << "a temporary is hidden";
        } else if (isReaderTrace(name)) {
            if (name.endsWith(QStringLiteral("-wal"))) {
                EXPECT_EQ(file.value(), QByteArray()) << "nothing written into the ledger";
            }
        } else if (name == kSettingName) {
            EXPECT_TRUE(file.value() == before_.value(name) || file.value() == after_[name])
                << "the setting as it was or as the add writes it";
        } else if (before_.contains(name)) {
            EXPECT_EQ(file.value(), before_[name]) << "a file that was there is never written";
        } else if (name == kAccountFile) {
            const auto check = ledger::checkLedgerFile(path);
            EXPECT_TRUE(check.ok()) << check.error.detail.toStdString();
        } else if (after_.contains(name)) {
            EXPECT_TRUE(platform::loadReportTemplate(path).ok());
            EXPECT_EQ(file.value(), after_[name]);
        } else {
            ADD_FAILURE() << "a file the add does not make";
        }
    }
    QVector<ledger::AccountEntry> accountsAfter = accountsBefore_;
    accountsAfter.push_back({kCaption, kAccountFile, true});
    const QVector<ledger::AccountEntry> accounts = ledger::accounts();
    EXPECT_TRUE(accounts == accountsBefore_ || accounts == accountsAfter);
    if (accounts == accountsAfter) {
        // The setting comes last: an account it lists has its file and its templates.
        for (auto file = after_.begin(); file != after_.end(); ++file)
            EXPECT_TRUE(found.contains(file.key())) << "listed before " << file.key().toStdString();
    }
    for (const ledger::AccountEntry& account : accounts)
        EXPECT_FALSE(isTemporary(account.fileName));
}

void NewAccountCrashTest::expectReaderTracesHarmless(const testsupport::DriveRoot& drive,
                                                     Files& files) const
{
    QStringList traces = files.keys();
    traces.removeIf([&](const QString& name) { return !isReaderTrace(name); });
    if (traces.isEmpty())
        return;
    const QString host = dataFolder(drive) + QLatin1Char('/') + kAccountFile;
    EXPECT_EQ(testsupport::integrityCheck(host), QStringLiteral("ok"));
    const Files tidied = filesIn(dataFolder(drive));
    for (const QString& trace : traces) {
        EXPECT_FALSE(tidied.contains(trace)) << trace.toStdString() << " stays";
        files.remove(trace);
    }
    EXPECT_EQ(tidied.value(kAccountFile), before_[kAccountFile]);
}

void NewAccountCrashTest::addAgain() const
{
    QVector<ledger::AccountEntry> accounts = ledger::accounts();
    if (accounts.size() == accountsBefore_.size()) {
        const auto checked = mainwindow::checkNewAccount(accounts, kNumber, kCaption);
        ASSERT_TRUE(checked.ok()) << checked.error().userMessage.toStdString();
        EXPECT_EQ(checked.value().fileThere,
                  platform::fileExists(QStringLiteral("C:\\Quilvarasto\\") + kAccountFile));
        const auto added = mainwindow::addNewAccount(accounts, checked.value());
        ASSERT_TRUE(added.ok()) << added.error().detail.toStdString();
    }
    EXPECT_EQ(accounts.size(), accountsBefore_.size() + 1);
    EXPECT_EQ(ledger::accounts(), accounts);
}

// Where the kills fell, for the test's output and its check that they fell within the add.
struct Tally {
    int killedMidWay = 0;
    int partWay = 0; // some of the add's files made, the setting not yet
    int temporaries = 0;
    int readerTraces = 0;
};

TEST_P(NewAccountCrashTest, KilledAddLeavesEachFileAbsentOrCompleteAndTheNextAddCompletes)
{
    const int kills = GetParam().kills;
    std::mt19937 random(GetParam().seed);
    std::uniform_int_distribution<long> moment(0, long(span_.count() * 12 / 10));
    Tally tally;
    for (int kill = 0; kill < kills && !HasFailure(); ++kill) {
        SCOPED_TRACE("uccisione " + std::to_string(kill));
        const auto drive = freshDrive();
        ReportingChild child = startAdd(*drive);
        ASSERT_TRUE(child.waitForLine("pronto", Clock::now() + kChildTimeout));
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        if (child.killAndReap()) {
            ++tally.killedMidWay;
        } else {
            // The add was quicker than the measured span (the machine was busier while it was
            // measured): the next kills come sooner, so they keep falling within an add.
            moment = std::uniform_int_distribution<long>(0, std::max(1L, moment.max() / 2));
        }
        const Files found = filesIn(dataFolder(*drive));
        if (child.lines().contains("fatto")) {
            EXPECT_EQ(found.value(kSettingName), after_[kSettingName]);
        }
        const bool madeSome =
            std::any_of(after_.keyBegin(), after_.keyEnd(), [&](const QString& name) {
                return !before_.contains(name) && name != kSettingName && found.contains(name);
            });
        if (madeSome && found.value(kSettingName) != after_[kSettingName])
            ++tally.partWay;
        tally.temporaries += int(temporariesIn(found).size());
        tally.readerTraces +=
            int(std::count_if(found.keyBegin(), found.keyEnd(),
                              [&](const QString& name) { return isReaderTrace(name); }));
        expectAbsentOrComplete(found);

        addAgain();
        Files recovered = filesIn(dataFolder(*drive));
        expectAbsentOrComplete(recovered);
        expectReaderTracesHarmless(*drive, recovered);
        EXPECT_EQ(recovered.keys(), after_.keys()) << "every file, and no temporary left";
        EXPECT_EQ(recovered.value(kSettingName), after_[kSettingName]);
    }
    std::cout << tally.killedMidWay << " of " << kills << " adds killed before their end, "
              << tally.partWay << " with some of its files made and the setting not yet, "
              << tally.temporaries << " temporaries left, " << tally.readerTraces
              << " files a killed reader left beside the ledger, add span " << span_.count()
              << " us\n";
    EXPECT_GE(tally.killedMidWay, kills / 2) << "the kills fall within the add";
}

INSTANTIATE_TEST_SUITE_P(Kills, NewAccountCrashTest,
                         testing::Values(AddCase{"WithoutSetting", false, false, 16, 12345},
                                         AddCase{"WithSetting", true, false, 16, 20240310},
                                         AddCase{"AccountFileThere", true, true, 16, 1990}),
                         [](const testing::TestParamInfo<AddCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
