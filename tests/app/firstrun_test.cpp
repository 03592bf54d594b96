/*
 * Checks the first-run dialog, opened directly or reached through the start-up, against what is
 * then on disk. Each test has a drive root of its own; snapshot lists what lies below it, and
 * rowCount reads an account file through SQLite itself instead of the ledger code. Tests that open
 * the dialog directly fill it and click without an event loop. Those that call startUp must queue
 * their actions with whenShown beforehand, because startUp blocks while a dialog is open.
 */
#include "app/firstrundialog.h"
#include "app/logindialog.h"
#include "app/startup.h"
#include "ledger/startupcheck.h"
#include "mainwindow/mainwindow.h"
#include "platform/controls/textbox.h"
#include "platform/core/passwordsetting.h"
#include "platform/core/programpath.h"
#include "support/driveroot.h"
#include "support/messagerecorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace
{

// Every file and folder below a host folder, to show that nothing was created.
QStringList snapshot(const QString& root)
{
    QStringList entries;
    // Hidden entries are included, as a leftover file with a leading dot would count as something
    // created.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    entries.sort();
    return entries;
}

// Returns -1 when the file cannot be opened or has no such table, so an expected 0 also proves
// that both exist. The read-only open never creates a missing file.
int rowCount(const QString& hostFile, const char* table)
{
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(hostFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // A table name cannot be bound as a parameter, so it is joined into the text; the callers
        // pass literals.
        const QByteArray sql = QByteArray("SELECT count(*) FROM ") + table;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    // Needed after a failed open too, since SQLite usually hands out a handle even then; closing a
    // null one does nothing.
    sqlite3_close(db);
    return count;
}

// Runs action on the modal dialog of type T once it is shown, looking again every few
// milliseconds: the start-up opens its dialogs one after the other.
template <typename T> void whenShown(std::function<void(T*)> action, int tries = 200)
{
    // With the default of 200 it looks up to 201 times, 10 ms apart, so for about two seconds, and
    // then gives up silently. That is why the callers keep a flag telling whether the dialog was
    // seen.
    QTimer::singleShot(10, [action, tries] {
        // The cast gives null for no dialog and for one of another class alike, so the wait goes
        // on while an earlier dialog is still open.
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            action(dialog);
        } else if (tries > 0) {
            whenShown<T>(action, tries - 1);
        }
    });
}

void fillPasswords(app::FirstRunDialog* dialog, const QString& first, const QString& second)
{
    QTest::keyClicks(dialog->password, first);
    QTest::keyClicks(dialog->repeated, second);
}

class FirstRunTest : public testing::Test
{
protected:
    testsupport::DriveRoot drive;
    // Must stay below drive: members are initialised in the order of declaration, and this one
    // calls it.
    const QString dataFolder = drive.file(QStringLiteral("Quilvarasto"));
};

TEST_F(FirstRunTest, CreatesEverythingOnAnEmptyHomeWithTheSetUpsModes)
{
    ASSERT_TRUE(app::firstRunCanMend());
    app::FirstRunDialog dialog;
    const QString planned = dialog.plannedLines().join(QLatin1Char('\n'));
    EXPECT_TRUE(planned.contains(QStringLiteral("la cartella dei dati C:\\Quilvarasto, in ") +
                                 platform::hostPath(QStringLiteral("C:\\Quilvarasto"))))
        << planned.toStdString();
    for (const char* file : {"04827.mdb", "51736.mdb", "99Vedoza.mdb"})
        EXPECT_TRUE(planned.contains(QStringLiteral("il file del conto C:\\Quilvarasto\\") +
                                     QLatin1String(file)));
    EXPECT_TRUE(planned.contains(platform::passwordsetting::settingFile()));
    EXPECT_FALSE(dialog.createButton->isEnabled());

    fillPasswords(&dialog, QStringLiteral("Salvadanaio 1"), QStringLiteral("Salvadanaio 1"));
    EXPECT_TRUE(dialog.reason->text().isEmpty()) << dialog.reason->text().toStdString();
    // A click on a disabled button does nothing, and the checks after it would then fail for a
    // misleading reason.
    ASSERT_TRUE(dialog.createButton->isEnabled());
    dialog.demo->setChecked(true);
    QTest::mouseClick(dialog.createButton, Qt::LeftButton);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(ledger::checkStartup().ok());
    // Qt keeps one hex digit each for owner, user, group and others, with read 4, write 2 and
    // execute 1. The folder's 0700 is therefore 0x7700 and the setting file's 0600 is 0x6600; as
    // the mask keeps all four digits, any right for group or others fails the test.
    EXPECT_EQ(QFile::permissions(dataFolder) & 0x7777, QFile::ReadOwner | QFile::WriteOwner |
                                                           QFile::ExeOwner | QFile::ReadUser |
                                                           QFile::WriteUser | QFile::ExeUser);
    EXPECT_EQ(QFile::permissions(platform::passwordsetting::settingFile()) & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // Typed with a capital S above and verified in small letters: the stored password is compared
    // without regard to case.
    const auto verified = platform::passwordsetting::verify(QStringLiteral("salvadanaio 1"));
    EXPECT_TRUE(verified && verified.value());
    // Three accounts with two templates each, one for versamenti and one for prelievi.
    EXPECT_EQ(QDir(dataFolder).entryList({QStringLiteral("*.rpt")}, QDir::Files).size(), 6);
    // Sample movements in the two visible accounts only.
    EXPECT_GT(rowCount(dataFolder + QStringLiteral("/04827.mdb"), "versamenti"), 0);
    EXPECT_GT(rowCount(dataFolder + QStringLiteral("/51736.mdb"), "prelievi"), 0);
    // The hidden account gets its file and its tables but no samples; a missing file would give -1
    // here, not 0.
    EXPECT_EQ(rowCount(dataFolder + QStringLiteral("/99Vedoza.mdb"), "versamenti"), 0);
}

TEST_F(FirstRunTest, WithoutSamplesTheAccountsStayEmpty)
{
    app::FirstRunDialog dialog;
    fillPasswords(&dialog, QStringLiteral("ABCDEFGH"), QStringLiteral("ABCDEFGH"));
    QTest::mouseClick(dialog.createButton, Qt::LeftButton);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(rowCount(dataFolder + QStringLiteral("/04827.mdb"), "versamenti"), 0);
    EXPECT_EQ(rowCount(dataFolder + QStringLiteral("/04827.mdb"), "prelievi"), 0);
}

struct RefusedCase {
    const char* name;
    QString first;
    QString second;
    QString reason;
};

class RefusedPassword : public FirstRunTest, public testing::WithParamInterface<RefusedCase>
{
};

TEST_P(RefusedPassword, KeepsCreateOffAndSaysWhy)
{
    const RefusedCase& c = GetParam();
    app::FirstRunDialog dialog;
    // Set as text instead of typed, because a typed tab would be taken as a key that moves the
    // focus.
    dialog.password->setText(c.first);
    dialog.repeated->setText(c.second);

    EXPECT_EQ(dialog.reason->text(), c.reason);
    EXPECT_FALSE(dialog.createButton->isEnabled());
    // Return can press a dialog's default button, so it must have no effect either while creating
    // is not allowed.
    QTest::keyClick(dialog.repeated, Qt::Key_Return);
    EXPECT_EQ(snapshot(drive.path()), QStringList());
}

// One reason is shown at a time. ABCDEFG has seven characters, one too few, while the text with
// the tab has nine and so fails for the tab alone. When only the repetition is filled the boxes
// differ as well, but the empty password is what gets reported.
INSTANTIATE_TEST_SUITE_P(
    Rules, RefusedPassword,
    testing::Values(
        RefusedCase{"Different", QStringLiteral("ABCDEFGH"), QStringLiteral("ABCDEFGI"),
                    QStringLiteral("Le due password non coincidono.")},
        // The login compares in capitals, the two boxes exactly, as the set-up tool does.
        RefusedCase{"DifferentCase", QStringLiteral("abcdefgh"), QStringLiteral("ABCDEFGH"),
                    QStringLiteral("Le due password non coincidono.")},
        RefusedCase{"OnlyTheRepetition", QString(), QStringLiteral("ABCDEFGH"),
                    QStringLiteral("La password di accesso non può essere vuota.")},
        RefusedCase{"ControlCharacter", QStringLiteral("ABCD\tEFGH"), QStringLiteral("ABCD\tEFGH"),
                    QStringLiteral("La password di accesso non può contenere caratteri di "
                                   "controllo (tabulazioni, zeri, escape).")},
        RefusedCase{"TooShort", QStringLiteral("ABCDEFG"), QStringLiteral("ABCDEFG"),
                    QStringLiteral("La password di accesso deve avere almeno 8 caratteri.")}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(FirstRunTest, OnlyTheMissingAccountFileIsCreatedAndThePasswordIsKept)
{
    drive.createAccounts();
    ASSERT_TRUE(platform::passwordsetting::store(QStringLiteral("ABCD")).ok());
    ASSERT_TRUE(QFile::remove(dataFolder + QStringLiteral("/51736.mdb")));
    ASSERT_TRUE(app::firstRunCanMend());

    app::FirstRunDialog dialog;
    // The dialog has no password boxes when a password is stored, so code that uses this pointer
    // has to allow for null.
    EXPECT_EQ(dialog.password, nullptr);
    // The whole list is compared: the folder, the two account files still there and the password
    // must not be announced.
    EXPECT_EQ(dialog.plannedLines(),
              QStringList({QStringLiteral("il file del conto C:\\Quilvarasto\\51736.mdb"),
                           QStringLiteral("i modelli di stampa che mancano")}));
    ASSERT_TRUE(dialog.createButton->isEnabled());
    QTest::mouseClick(dialog.createButton, Qt::LeftButton);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(ledger::checkStartup().ok());
    // The old password has four characters, fewer than a new one needs, and must go on working
    // unchanged.
    const auto verified = platform::passwordsetting::verify(QStringLiteral("ABCD"));
    EXPECT_TRUE(verified && verified.value());
}

TEST_F(FirstRunTest, DamagedPiecesAreNeverSetUpOver)
{
    drive.createAccounts();
    QDir().mkpath(platform::passwordsetting::configFolder());
    QFile setting(platform::passwordsetting::settingFile());
    ASSERT_TRUE(setting.open(QIODevice::WriteOnly));
    // The setting exists but holds no usable password. Creating only what is missing cannot mend
    // that, so the dialog must not be offered.
    setting.write("not a digest\n");
    setting.close();
    EXPECT_FALSE(app::firstRunCanMend());

    testsupport::DriveRoot other;
    // A plain file stands where the data folder belongs, so the folder could be created only by
    // replacing it.
    QFile blocker(other.file(QStringLiteral("Quilvarasto")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(app::firstRunCanMend());
}

// A missing password is set up from the dialog, but not while an account file beside it is no
// ledger: the start-up check's message about that file must stay.
TEST_F(FirstRunTest, AnAccountFileThatIsNoLedgerKeepsTheStartUpMessage)
{
    drive.createAccounts();
    QFile damaged(platform::hostPath(QStringLiteral("C:\\Quilvarasto\\51736.mdb")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a database");
    damaged.close();
    // With the password missing there is something to set up, so the refusal below can come only
    // from the damaged account file.
    ASSERT_FALSE(platform::passwordsetting::exists());
    EXPECT_FALSE(app::firstRunCanMend());
}

// The whole start from an empty home: the first-run dialog, then the login, then the window.
TEST_F(FirstRunTest, StartUpOnAnEmptyHomeGoesThroughTheDialogToTheLogin)
{
    testsupport::MessageRecorder messages;
    bool loginSeen = false;
    whenShown<app::FirstRunDialog>([&](app::FirstRunDialog* dialog) {
        fillPasswords(dialog, QStringLiteral("Conto corrente"), QStringLiteral("Conto corrente"));
        // Queued before the click below, which closes this dialog and lets startUp go on to the
        // login. The references to local variables stay valid because startUp does not return
        // until both dialogs are done.
        whenShown<app::LoginDialog>([&](app::LoginDialog* login) {
            loginSeen = true;
            login->passwordBox->setText(QStringLiteral("conto corrente"));
            QTest::keyClick(login->passwordBox, Qt::Key_Return);
        });
        dialog->createButton->click();
    });
    int exitCode = -1;

    const auto window = app::Startup::startUp(&exitCode);

    EXPECT_TRUE(loginSeen);
    EXPECT_NE(window, nullptr);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(messages.count(), 0) << messages.texts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FirstRunTest, CancellingCreatesNothingAndEndsTheStart)
{
    testsupport::MessageRecorder messages;
    bool dialogSeen = false;
    whenShown<app::FirstRunDialog>([&](app::FirstRunDialog* dialog) {
        dialogSeen = true;
        // Valid passwords and ticked samples leave the dialog ready to create, so Escape alone is
        // what prevents it.
        fillPasswords(dialog, QStringLiteral("ABCDEFGH"), QStringLiteral("ABCDEFGH"));
        dialog->demo->setChecked(true);
        QTest::keyClick(dialog->password, Qt::Key_Escape);
    });
    int exitCode = -1;

    const auto window = app::Startup::startUp(&exitCode);

    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(window, nullptr);
    // Cancelling is the user's choice and not a failure, hence 0 and no message.
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(messages.count(), 0);
    EXPECT_EQ(snapshot(drive.path()), QStringList());
    // Asked for separately, so that the check holds wherever the setting is stored.
    EXPECT_FALSE(platform::passwordsetting::exists());
}

} // namespace
