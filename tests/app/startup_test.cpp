/*
 * Checks what happens between starting the program and seeing its main window. The first tests
 * call the start-up check alone, on drives that lack one piece or hold a damaged setting, and
 * compare folder listings to prove that it creates nothing. The later ones run the whole start-up,
 * with answerLogin queued beforehand to play the user in the login dialog. They then look at the
 * returned window, the exit code, the recorded boxes and the current folder.
 */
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
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// Every file and folder below a host folder, with its size, to show that nothing changed.
QStringList snapshot(const QString& root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // Path and size make up an entry, so new, removed or resized files show up, but not a
        // rewrite that keeps the size.
        entries << it.filePath() + QLatin1Char(' ') + QString::number(it.fileInfo().size());
    }
    // The iterator promises no order; without sorting, two listings of the same tree could differ.
    entries.sort();
    return entries;
}

class StartupCheckTest : public testing::Test
{
protected:
    // Prepares the drive built last, since the password goes to the configuration folder in force
    // at that moment. A failed ASSERT leaves only this function, and the calling test goes on.
    static void makeEverything(const testsupport::DriveRoot& root)
    {
        root.createAccounts();
        ASSERT_TRUE(platform::passwordsetting::store(QStringLiteral("ABCD")).ok());
    }
    testsupport::DriveRoot drive;
};

TEST_F(StartupCheckTest, EverythingInPlacePasses)
{
    makeEverything(drive);
    const auto status = ledger::checkStartup();
    EXPECT_TRUE(status.ok()) << status.error().userMessage.toStdString();
}

// One way to damage a complete drive: every text in expected has to appear in the message and none
// of those in absent may.
struct MissingCase {
    const char* name;
    std::function<void(const testsupport::DriveRoot&)> remove;
    QStringList expected;
    QStringList absent;
};

TEST_F(StartupCheckTest, MessageNamesEachMissingPieceAndTheSetUpAndCreatesNothing)
{
    const QString hint = QStringLiteral(
        "Per preparare ciò che manca eseguire gestione-cc-setup (nei sorgenti: ./run.sh).");
    const auto removeFile = [](const char* relative) {
        // The inner function keeps only a pointer to the name. That holds because each name passed
        // in is a string literal, which lives as long as the program.
        return [relative](const testsupport::DriveRoot& d) {
            ASSERT_TRUE(QFile::remove(d.file(QString::fromLatin1(relative))));
        };
    };
    // Takes the drive only to fit the common signature; the file comes from the configuration
    // folder in force, which is that of the drive built last.
    const auto removePassword = [](const testsupport::DriveRoot&) {
        ASSERT_TRUE(QFile::remove(platform::passwordsetting::settingFile()));
    };
    const auto removeFolder = [](const testsupport::DriveRoot& d) {
        ASSERT_TRUE(QDir(d.file(QStringLiteral("Quilvarasto"))).removeRecursively());
    };
    // The absent texts keep the message to the point. With the data folder gone, for example, it
    // names the folder but does not go on to list each account file in it.
    const std::vector<MissingCase> cases = {
        {"data folder",
         removeFolder,
         {QStringLiteral("Manca la cartella dei dati C:\\Quilvarasto ("), hint},
         {QStringLiteral("Manca il file"), QStringLiteral("password")}},
        {"first account",
         removeFile("Quilvarasto/04827.mdb"),
         {QStringLiteral("Manca il file del conto C:\\Quilvarasto\\04827.mdb."), hint},
         {QStringLiteral("51736"), QStringLiteral("cartella")}},
        {"second account",
         removeFile("Quilvarasto/51736.mdb"),
         {QStringLiteral("Manca il file del conto C:\\Quilvarasto\\51736.mdb."), hint},
         {QStringLiteral("04827")}},
        {"hidden account",
         removeFile("Quilvarasto/99Vedoza.mdb"),
         {QStringLiteral("Manca il file del conto C:\\Quilvarasto\\99Vedoza.mdb."), hint},
         {QStringLiteral("04827")}},
        {"password setting",
         removePassword,
         {QStringLiteral("Manca la password di accesso."), hint},
         {QStringLiteral("Manca il file"), QStringLiteral("cartella")}},
        {"folder and password",
         [&](const testsupport::DriveRoot& d) {
             removeFolder(d);
             removePassword(d);
         },
         {QStringLiteral("Manca la cartella dei dati"),
          QStringLiteral("Manca la password di accesso."), hint},
         {}},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Built inside the loop, so each case starts complete and lacks only what it removes
        // itself.
        testsupport::DriveRoot fresh;
        makeEverything(fresh);
        c.remove(fresh);
        // Taken after the removal, so that the listing compared at the end shows only what the
        // check itself did.
        const QStringList driveBefore = snapshot(fresh.path());

        const auto status = ledger::checkStartup();

        ASSERT_FALSE(status.ok());
        const QString message = status.error().userMessage;
        EXPECT_TRUE(message.startsWith(QStringLiteral("Gestione Conto Corrente non può partire.")))
            << message.toStdString();
        for (const QString& text : c.expected)
            EXPECT_TRUE(message.contains(text)) << message.toStdString();
        for (const QString& text : c.absent)
            EXPECT_FALSE(message.contains(text)) << message.toStdString();
        EXPECT_EQ(snapshot(fresh.path()), driveBefore);
    }
}

TEST_F(StartupCheckTest, CorruptPasswordSettingAsksForANewOne)
{
    makeEverything(drive);
    QFile file(platform::passwordsetting::settingFile());
    // The file exists and can be read but holds no valid digest, which has to give another message
    // than a missing one.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a digest\n");
    file.close();

    const auto status = ledger::checkStartup();

    ASSERT_FALSE(status.ok());
    const QString message = status.error().userMessage;
    EXPECT_TRUE(message.contains(QStringLiteral("non è valida"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("eseguire gestione-cc-setup --change-password.")))
        << message.toStdString();
    // The content of the setting must not be repeated to the user.
    EXPECT_FALSE(message.contains(QStringLiteral("not a digest")));
}

TEST_F(StartupCheckTest, EmptyDriveCreatesNothing)
{
    const QStringList before = snapshot(drive.path());
    ASSERT_FALSE(ledger::checkStartup().ok());
    EXPECT_EQ(snapshot(drive.path()), before);
    // Asked separately, so that the test covers the configuration folder wherever it lies.
    EXPECT_FALSE(QFile::exists(platform::passwordsetting::configFolder()));
}

// What the user does in the login dialog once the start-up shows it.
enum class LoginAction { Accept, RefuseThenAccept, Cancel, Escape, CloseBox, RefuseThenCloseBox };

// Has to be called before the start-up, which blocks while the dialog is open: the timer fires in
// the dialog's event loop. The flag is written through the pointer at that time, so it has to live
// until then.
void answerLogin(LoginAction action, bool* dialogSeen)
{
    QTimer::singleShot(0, [action, dialogSeen] {
        // The start-up keeps the dialog to itself, so it is found as the active modal window. The
        // cast gives null if there is none or if it is another kind, and then only the flag is
        // set.
        auto* dialog = qobject_cast<app::LoginDialog*>(QApplication::activeModalWidget());
        *dialogSeen = dialog != nullptr;
        if (!dialog)
            return;
        const auto enter = [dialog](const char* text) {
            dialog->passwordBox->setText(QString::fromLatin1(text));
            QTest::keyClick(dialog->passwordBox, Qt::Key_Return);
        };
        switch (action) {
        case LoginAction::Accept:
            enter("abcd");
            break;
        case LoginAction::RefuseThenAccept:
            // The space at the end makes this one wrong; the dialog stays open, so the second
            // entry goes to the same box.
            enter("abcd ");
            enter("ABCD");
            break;
        case LoginAction::Cancel:
            dialog->cancelButton->click();
            break;
        case LoginAction::Escape:
            QTest::keyClick(dialog->passwordBox, Qt::Key_Escape);
            break;
        case LoginAction::CloseBox:
            dialog->close();
            break;
        case LoginAction::RefuseThenCloseBox:
            enter("WXYZ");
            dialog->close();
            break;
        }
    });
}

TEST_F(StartupCheckTest, MainWindowOpensOnlyAfterAnAcceptedLogin)
{
    struct FlowCase {
        LoginAction action;
        bool opens;
        int refusals;
    };
    // Each row gives the action, whether the main window opens and how many refusals are shown:
    // RefuseThenAccept opens it after one box.
    const FlowCase cases[] = {
        {LoginAction::Accept, true, 0},    {LoginAction::RefuseThenAccept, true, 1},
        {LoginAction::Cancel, false, 0},   {LoginAction::Escape, false, 0},
        {LoginAction::CloseBox, false, 0}, {LoginAction::RefuseThenCloseBox, false, 1},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(int(c.action));
        testsupport::DriveRoot fresh;
        makeEverything(fresh);
        testsupport::MessageRecorder messages;
        bool dialogSeen = false;
        answerLogin(c.action, &dialogSeen);
        // Neither exit code the tests expect, so the 0 checked below must have been written by the
        // start-up.
        int exitCode = -1;

        const auto window = app::Startup::startUp(&exitCode);

        EXPECT_TRUE(dialogSeen);
        // Leaving at the login is no error: the code is 0 whether or not the window opens.
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(messages.count(), c.refusals);
        EXPECT_EQ(window != nullptr, c.opens);
        if (window) {
            EXPECT_TRUE(window->isVisible());
        }
        // The main window's load makes the data folder current; a refused start never gets there.
        EXPECT_EQ(platform::currentDirectory().compare(QStringLiteral("C:\\Quilvarasto"),
                                                       Qt::CaseInsensitive) == 0,
                  c.opens)
            << platform::currentDirectory().toStdString();
        // Hiding the dialog is not enough: a hidden one would still be listed here, so it has to
        // be destroyed by the time the start-up returns.
        for (QWidget* widget : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<app::LoginDialog*>(widget), nullptr) << "the dialog is unloaded";
    }
}

TEST_F(StartupCheckTest, FailedCheckEndsTheStartUpBeforeTheLogin)
{
    // A damaged setting: the first-run dialog sets up only what is missing, so the check's
    // message ends the start.
    makeEverything(drive);
    QFile setting(platform::passwordsetting::settingFile());
    ASSERT_TRUE(setting.open(QIODevice::WriteOnly | QIODevice::Truncate));
    setting.write("not a digest\n");
    setting.close();
    testsupport::MessageRecorder messages;
    bool dialogSeen = false;
    answerLogin(LoginAction::Accept, &dialogSeen);
    // Starts at 0, so the 1 expected below can only come from the start-up.
    int exitCode = 0;

    const auto window = app::Startup::startUp(&exitCode);

    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(exitCode, 1);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("non è valida")));
    EXPECT_EQ(messages.titles[0], QStringLiteral("Gestione Conto Corrente"));
    // The login never ran, so the queued answer may still be waiting. Running it now makes the
    // flag below a real finding, and keeps the timer from firing later, when the local flag it
    // points to is gone.
    QApplication::processEvents();
    EXPECT_FALSE(dialogSeen);
}

} // namespace
