// One program per data folder: the lock refuses a second holder, a lock of a program that is gone
// never blocks, and the start-up of a second program ends before touching any file.
#include "app/startup.h"
#include "mainwindow/mainwindow.h"
#include "platform/core/datafolderlock.h"
#include "platform/core/passwordsetting.h"
#include "support/driveroot.h"
#include "support/messagerecorder.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using platform::DataFolderLock;

const QString kFolder = QStringLiteral("C:\\Quilvarasto");
const QString kHeldMessage = QStringLiteral("Gestione Conto Corrente è già aperto su questa "
                                            "cartella dei dati (C:\\Quilvarasto). Usare la "
                                            "finestra già aperta.");

// Every file and folder below a host folder with its size and time, to show that nothing changed.
QStringList snapshot(const QString& root)
{
    QStringList entries;
    // Hidden takes in names with a leading dot, such as the lock file, and System takes in entries
    // like broken links, which would otherwise be left out.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        entries << it.filePath() + QLatin1Char(' ') + QString::number(it.fileInfo().size()) +
                       QLatin1Char(' ') +
                       QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch());
    }
    // The iterator promises no order, and two snapshots are compared as whole lists.
    entries.sort();
    return entries;
}

class DataFolderLockTest : public testing::Test
{
protected:
    void SetUp() override
    {
        drive.createAccounts();
        // Four characters are enough here: the minimum length belongs to checkNewPassword, which
        // store() is not preceded by in this test.
        ASSERT_TRUE(platform::passwordsetting::store(QStringLiteral("ABCD")).ok());
    }
    testsupport::DriveRoot drive;
};

TEST_F(DataFolderLockTest, SecondAcquireWhileHeldIsRefusedWithTheMessage)
{
    auto first = DataFolderLock::acquire(kFolder);
    ASSERT_TRUE(first.ok()) << first.error().detail.toStdString();
    EXPECT_TRUE(DataFolderLock::isHeld(kFolder));

    // Both attempts come from the same process, so the lock has to refuse its own program as well
    // as another one.
    const auto second = DataFolderLock::acquire(kFolder);
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error().userMessage, kHeldMessage);
    // Asking did not take the lock over.
    EXPECT_TRUE(DataFolderLock::isHeld(kFolder));

    // Destroys the lock object, and that alone has to free the folder.
    first.value().reset();
    EXPECT_FALSE(DataFolderLock::isHeld(kFolder));
    EXPECT_TRUE(DataFolderLock::acquire(kFolder).ok());
}

// How a program holding the lock ended without releasing it.
struct LostHolderCase {
    const char* name;
    bool killed; // SIGKILL from outside; otherwise it ends at once, skipping every destructor
};

class LockOfAProgramThatIsGoneTest : public DataFolderLockTest,
                                     public testing::WithParamInterface<LostHolderCase>
{
};

// A forked child takes the lock, reports through a pipe and then either ends by itself or waits to
// be killed. The parent reads that report first, so it never looks at the folder before the child
// has tried.
TEST_P(LockOfAProgramThatIsGoneTest, DoesNotBlockTheNextStart)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        auto lock = DataFolderLock::acquire(kFolder);
        // A failed assertion in the child would not reach the parent's test report, so the outcome
        // travels as one letter and the parent asserts on it.
        const char taken = lock.ok() ? 'y' : 'n';
        (void)!write(ready[1], &taken, 1);
        // Returning instead would run the lock's destructor and carry on with the test run in a
        // second process.
        if (!GetParam().killed)
            _exit(0);
        for (;;)
            pause();
    }
    // With the parent's copy of the write end closed, a child that dies early makes read() return
    // 0; left open, the read would wait forever.
    close(ready[1]);
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    close(ready[0]);
    ASSERT_EQ(taken, 'y');
    // Only this child is sure to be still running here; the other may have ended already, so
    // nothing is claimed about its lock.
    if (GetParam().killed) {
        EXPECT_TRUE(DataFolderLock::isHeld(kFolder)) << "the child still runs";
        EXPECT_FALSE(DataFolderLock::acquire(kFolder).ok());
        kill(child, SIGKILL);
    }
    // The child has to be reaped first: until then its process id still exists, and a check by id
    // could take it for a running program.
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Makes sure that the next acquire really meets a leftover lock and not an empty folder.
    ASSERT_TRUE(QFile::exists(DataFolderLock::lockFile(kFolder))) << "the lock was left behind";

    EXPECT_FALSE(DataFolderLock::isHeld(kFolder));
    const auto lock = DataFolderLock::acquire(kFolder);
    EXPECT_TRUE(lock.ok()) << lock.error().detail.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Holders, LockOfAProgramThatIsGoneTest,
                         testing::Values(LostHolderCase{"killed", true},
                                         LostHolderCase{"ended_without_unlocking", false}),
                         [](const testing::TestParamInfo<LostHolderCase>& info) {
                             // Googletest takes only letters, digits and underscores in these
                             // names, which limits what a case may be called.
                             return std::string(info.param.name);
                         });

// Accepts the login as soon as the start-up shows it; *shown tells whether it was shown.
void acceptLogin(bool* shown)
{
    // Has to be called before startUp, which blocks in the login: the timer fires inside that
    // dialog's own event loop. The flag must outlive the timer.
    QTimer::singleShot(0, [shown] {
        auto* dialog = QApplication::activeModalWidget();
        *shown = dialog != nullptr;
        if (!dialog)
            return;
        auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
        ASSERT_NE(password, nullptr);
        // The stored password is ABCD, so this also relies on the login ignoring case.
        password->setText(QStringLiteral("abcd"));
        QTest::keyClick(password, Qt::Key_Return);
    });
}

TEST_F(DataFolderLockTest, SecondStartUpEndsWithTheMessageAndTouchesNoFile)
{
    auto running = DataFolderLock::acquire(kFolder);
    ASSERT_TRUE(running.ok());
    // Taken after the first lock, so that the lock file is part of both snapshots.
    const QStringList before = snapshot(drive.path());
    testsupport::MessageRecorder messages;
    bool loginShown = false;
    acceptLogin(&loginShown);
    int exitCode = 0;

    const auto window = app::Startup::startUp(&exitCode);

    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(exitCode, 1);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.texts[0], kHeldMessage);
    EXPECT_EQ(messages.titles[0], QStringLiteral("Gestione Conto Corrente"));
    // With no login opened the timer may still be waiting; it fires here, while loginShown still
    // exists, and finds no dialog.
    QApplication::processEvents();
    EXPECT_FALSE(loginShown);
    EXPECT_EQ(snapshot(drive.path()), before);
}

TEST_F(DataFolderLockTest, MainWindowHoldsTheLockForItsLife)
{
    bool loginShown = false;
    acceptLogin(&loginShown);
    // Starts at a value startUp is not expected to give, so that the 0 below proves it was set.
    int exitCode = -1;

    auto window = app::Startup::startUp(&exitCode);

    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(loginShown);
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(DataFolderLock::isHeld(kFolder));
    window.reset();
    EXPECT_FALSE(DataFolderLock::isHeld(kFolder));
}

// A login given up still releases the lock: the next start is not refused.
TEST_F(DataFolderLockTest, AbandonedLoginReleasesTheLock)
{
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    int exitCode = -1;
    EXPECT_EQ(app::Startup::startUp(&exitCode), nullptr);
    // Giving up the login is an ordinary end, unlike the refused second start, which gives 1.
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(DataFolderLock::isHeld(kFolder));
}

} // namespace
