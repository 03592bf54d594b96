// The user's own accounts in the main window, as a user meets them: "Conti…" from a right click
// on the account buttons, a new account that takes rows and prints with its own templates and is
// there again after a restart, "Altri conti…" for the fourth shown account, a hidden account in
// view giving way, and a data folder without a setting drawn exactly as one listing the fixed
// table.
#include "ledger/accountsetting.h"
#include "ledger/schema.h"
#include "mainwindow/accountchooser.h"
#include "mainwindow/accountsdialog.h"
#include "mainwindow/mainwindow.h"
#include "platform/controls/label.h"
#include "platform/controls/messagebox.h"
#include "platform/controls/optionbutton.h"
#include "platform/grid/datagrid.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reporttemplate.h"
#include "printing/templatefiles.h"
#include "support/accountfiles.h"
#include "support/mainwindowfixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace
{

using testsupport::MainWindowFixture;

// Gives null both when no modal dialog is open and when the one on top is of another type, so a
// caller can tell that the expected dialog did not come up.
template <typename Dialog> Dialog* openDialog()
{
    return qobject_cast<Dialog*>(QApplication::activeModalWidget());
}

// Runs steps on the modal dialog the next statement opens.
template <typename Dialog> void onDialog(std::function<void(Dialog*)> steps)
{
    // A modal dialog blocks the statement that opens it, so the steps are queued beforehand and
    // run from the dialog's own event loop. They must close the dialog, or that statement never
    // returns. The steps are captured by copy because onDialog() has long returned when the timer
    // fires.
    QTimer::singleShot(0, [steps] {
        Dialog* dialog = openDialog<Dialog>();
        // A fatal check leaves only this lambda: the steps are skipped, the failure is recorded
        // and the test body goes on.
        ASSERT_NE(dialog, nullptr);
        steps(dialog);
    });
}

// sendEvent() delivers at once and returns after the handler, so a modal dialog opened by the
// click has already been closed when the next line runs. It also leaves ownership of the event
// here, which a local variable needs.
void rightClick(QWidget* widget)
{
    const QPoint at = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

// The focus widget is looked up again for each character, because the first key in a grid cell can
// open an editor that takes the focus. With no active window there is no focus widget at all, so
// tests that type into a grid activate the window first.
void typeKeys(const QString& text)
{
    for (const QChar c : text)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

class OwnAccounts : public testing::Test
{
protected:
    // The fixture member already exists when SetUp() runs, so the templates land on its drive, and
    // they are there before a test opens the window.
    void SetUp() override { ASSERT_TRUE(printing::writeMissingTemplates(nullptr).ok()); }

    // The data folder as a path of the machine running the test, for QFileInfo and the raw file
    // helpers. The program itself sees the same files under C:\Quilvarasto.
    QString host(const char* name) const
    {
        return f.drive.file(QStringLiteral("Quilvarasto/") + QLatin1String(name));
    }

    MainWindowFixture f;
};

TEST_F(OwnAccounts, AddedAccountTakesARowPrintsWithItsTemplatesAndIsThereAfterARestart)
{
    auto& w = f.open();
    // Conti… from a right click; Aggiungi… asks for the number and the caption.
    onDialog<mainwindow::AccountsDialog>([](mainwindow::AccountsDialog* accounts) {
        // Queued inside the outer steps, before the click that opens the inner dialog. At that
        // moment the inner dialog is the active modal one, and the outer one is again once it
        // closes.
        onDialog<mainwindow::NewAccountDialog>([](mainwindow::NewAccountDialog* ask) {
            QTest::keyClicks(ask->number, QStringLiteral("12345"));
            // Typing the number fills in the caption as well. The next keys are added to it and
            // give "c/c 12345 Risparmi", the text expected further on.
            EXPECT_EQ(ask->caption->text(), QStringLiteral("c/c 12345"));
            QTest::keyClicks(ask->caption, QStringLiteral(" Risparmi"));
            QTest::mouseClick(ask->addButton, Qt::LeftButton);
        });
        QTest::mouseClick(accounts->addButton, Qt::LeftButton);
        // The click above returns only after the inner dialog has closed, so the list can be read
        // at once: the three fixed accounts and the new one.
        EXPECT_EQ(accounts->accounts().size(), 4);
        QTest::mouseClick(accounts->closeButton, Qt::LeftButton);
    });
    rightClick(w.controls().account2Button);
    EXPECT_EQ(f.messages.texts, QStringList());

    // The window follows at once: the new account takes the third button, in the face of all.
    ASSERT_TRUE(w.controls().account3Button->isVisible());
    // The caption is broken after the number to fit the button; its words are otherwise unchanged.
    EXPECT_EQ(w.controls().account3Button->text(), QStringLiteral("c/c 12345\nRisparmi"));
    EXPECT_EQ(w.controls().account3Button->font().family(),
              w.controls().account1Button->font().family());
    EXPECT_TRUE(w.controls().account1Button->value());
    EXPECT_TRUE(QFileInfo(host("12345.mdb")).isFile());
    const auto deposits =
        platform::loadReportTemplate(QStringLiteral("C:\\Quilvarasto\\12345versamenti.rpt"));
    ASSERT_TRUE(deposits.ok());
    // The new account's template has to name its own data file. One still naming another account's
    // file would print that account's rows under this title.
    EXPECT_EQ(deposits.value().database, QStringLiteral("C:\\Quilvarasto\\12345.mdb"));
    EXPECT_EQ(deposits.value().title, QStringLiteral("c/c 12345 Risparmi - Versamenti"));
    EXPECT_TRUE(QFileInfo(host("12345prelievi.rpt")).isFile());

    // A row typed into its deposits, then printed with its own template.
    QTest::mouseClick(w.controls().account3Button, Qt::LeftButton);
    EXPECT_EQ(w.state.numeroConto, 12345);
    EXPECT_EQ(w.controls().accountTitle->caption(), QStringLiteral("c/c  12345"));
    // Typing goes to the focus widget, which exists only while the window is active.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    testsupport::clickCell(w.controls().deposits.grid, 0, 0);
    // The Tab after the third cell leaves the row and so writes it. The typed date 13/3/2002 is
    // stored as 2002-03-13 and 250 as 250.0.
    for (const char* cell : {"13/3/2002", "RISPARMIO", "250"}) {
        typeKeys(QString::fromUtf8(cell));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(f.rowsInFile("12345.mdb", "versamenti"),
              QStringList({QStringLiteral("2002-03-13|RISPARMIO|250.0")}));
    EXPECT_EQ(w.controls().deposits.total->caption(), QStringLiteral("250,00"));
    QTest::mouseClick(w.controls().printAllButton, Qt::LeftButton);
    EXPECT_EQ(w.controls().reportEngine->reportFileName(),
              QStringLiteral("c:\\Quilvarasto\\12345versamenti.rpt"));
    const platform::ReportPreview* preview = w.controls().reportEngine->previewWindow();
    // Both pointers are checked with a fatal assertion, since the lines below go through them.
    ASSERT_TRUE(preview && preview->document());
    ASSERT_EQ(preview->document()->rowCount, 1);
    EXPECT_EQ(preview->document()->cell(0, 1), QStringLiteral("RISPARMIO"));
    EXPECT_EQ(f.messages.texts, QStringList());

    // After a restart the account is there, with its row.
    auto& again = f.open();
    // Four accounts are listed but three shown: one of the fixed table is hidden, which is why the
    // new one got the third button. From here on only the newly opened window is used.
    ASSERT_EQ(again.accountsShown().size(), 3);
    EXPECT_EQ(again.accountsShown()[2].caption, QStringLiteral("c/c 12345 Risparmi"));
    QTest::mouseClick(again.controls().account3Button, Qt::LeftButton);
    EXPECT_EQ(again.controls().deposits.total->caption(), QStringLiteral("250,00"));
}

// The keyboard's way to "Conti…": F6 from a grid, the row typed there written first.
TEST_F(OwnAccounts, F6InAGridOpensContiAfterWritingTheRowInEdit)
{
    auto& w = f.open();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    testsupport::clickCell(w.controls().deposits.grid, 0, 0);
    typeKeys(QStringLiteral("3/3/2003"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typeKeys(QStringLiteral("STIPENDIO"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // No Tab follows the amount, so the row is still in edit when F6 is pressed.
    typeKeys(QStringLiteral("1000"));
    int opened = 0;
    onDialog<mainwindow::AccountsDialog>([&opened](mainwindow::AccountsDialog* accounts) {
        ++opened;
        QTest::mouseClick(accounts->closeButton, Qt::LeftButton);
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    // Counts the dialogs that really opened; the total below shows that the pending row was
    // written too. 1.000,00 is that row alone, in an account that was empty.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(w.controls().deposits.total->caption(), QStringLiteral("1.000,00"));
    EXPECT_EQ(f.messages.texts, QStringList());
}

TEST_F(OwnAccounts, AFileAlreadyThereIsUsedOnlyWhenTheUserSaysSoAndNeverWritten)
{
    testsupport::runSql(host("22222.mdb"), "CREATE TABLE versamenti (datavers DATE, causalevers "
                                           "TEXT, importovers DOUBLE); CREATE TABLE prelievi "
                                           "(dataprel DATE, causaleprel TEXT, importoprel DOUBLE); "
                                           "INSERT INTO versamenti VALUES ('2002-01-01','X',1)");
    // The bytes are kept so that "never written" can be checked for the whole file and not just
    // for its rows.
    const QByteArray before = testsupport::readBytes(host("22222.mdb"));
    auto& w = f.open();
    // The dialog is never run as modal. addAccount() is called directly, so its result can be
    // checked and no queued steps are needed.
    mainwindow::AccountsDialog dialog(&w);
    QStringList asked;
    bool answer = false;
    // The hook answers in place of a question box. It holds answer by reference, so setting that
    // variable to true later changes the reply without installing another hook.
    platform::setQuestionHook([&](const QString& text, const QString&) {
        asked << text;
        return answer;
    });
    EXPECT_FALSE(dialog.addAccount(QStringLiteral("22222"), QStringLiteral("Vecchio")));
    ASSERT_EQ(asked.size(), 1);
    // The question counts what the file holds, so the user can recognise it: one deposit, in the
    // singular, and no withdrawals.
    EXPECT_TRUE(asked[0].contains(QStringLiteral("c'è già il file 22222.mdb: è un file dei conti "
                                                 "con 1 versamento e 0 prelievi")))
        << asked[0].toStdString();
    // After a "no" nothing is left behind: the setting file is not even created.
    EXPECT_FALSE(QFileInfo::exists(host("conti.txt")));
    answer = true;
    EXPECT_TRUE(dialog.addAccount(QStringLiteral("22222"), QStringLiteral("Vecchio")));
    // Removed before the test ends, because the hook refers to local variables that end with it.
    platform::setQuestionHook({});
    EXPECT_EQ(testsupport::readBytes(host("22222.mdb")), before);
    EXPECT_EQ(ledger::accounts().size(), 4);

    // A number in use, and a file there that is no ledger, are refused with what to do.
    testsupport::writeBytes(host("333.mdb"), "non un database");
    // 4827 is refused although the file on disk is 04827.mdb: the number is compared without its
    // leading zero. Both refusals come as messages, not questions.
    EXPECT_FALSE(dialog.addAccount(QStringLiteral("4827"), QStringLiteral("Doppio")));
    EXPECT_FALSE(dialog.addAccount(QStringLiteral("333"), QStringLiteral("Altro")));
    ASSERT_EQ(f.messages.count(), 2);
    EXPECT_TRUE(f.messages.texts[0].startsWith(
        QStringLiteral("Il numero 4827 è già quello di «c/c  4827»")))
        << f.messages.texts[0].toStdString();
    EXPECT_TRUE(f.messages.texts[1].startsWith(
        QStringLiteral("Nella cartella dei dati c'è già un file 333.mdb, ma non si può usare")))
        << f.messages.texts[1].toStdString();
    EXPECT_EQ(testsupport::readBytes(host("333.mdb")), QByteArray("non un database"));
    EXPECT_EQ(ledger::accounts().size(), 4);
}

TEST_F(OwnAccounts, FourthShownAccountIsChosenThroughAltriContiAndAHiddenOneGivesWay)
{
    // The two extra accounts need files that exist and have the tables, or the window would report
    // them missing at the start.
    for (const char* file : {"12345.mdb", "777Carta.mdb"})
        testsupport::runSql(host(file), ledger::kAccountSchema);
    ASSERT_TRUE(ledger::writeAccountSetting(
                    {{QStringLiteral("c/c  4827"), QStringLiteral("04827.mdb"), true},
                     {QStringLiteral("c/c  51736 P-L"), QStringLiteral("51736.mdb"), true},
                     {QStringLiteral("Risparmi"), QStringLiteral("12345.mdb"), true},
                     {QStringLiteral("Carta"), QStringLiteral("777Carta.mdb"), true}})
                    .ok());
    f.addRow("777Carta.mdb", "prelievi", "2002-03-01", "BENZINA", "40");
    auto& w = f.open();
    ASSERT_TRUE(w.controls().otherAccountsButton->isVisible());
    onDialog<mainwindow::AccountChooser>([](mainwindow::AccountChooser* chooser) {
        // Only the accounts beyond the three buttons are offered, so the fourth is the single
        // entry.
        EXPECT_EQ(chooser->list->count(), 1);
        EXPECT_EQ(chooser->list->item(0)->text(), QStringLiteral("Carta"));
        QTest::keyClick(chooser->list, Qt::Key_Return);
    });
    QTest::mouseClick(w.controls().otherAccountsButton, Qt::LeftButton);
    // The number is taken from the digits at the start of 777Carta.mdb, and the letters after them
    // do not count.
    EXPECT_EQ(w.state.numeroConto, 777);
    EXPECT_EQ(w.controls().withdrawals.total->caption(), QStringLiteral("40,00"));
    // An account chosen from the list has no button of its own, so none of the three may look
    // pressed.
    EXPECT_FALSE(w.controls().account1Button->value() || w.controls().account2Button->value() ||
                 w.controls().account3Button->value());

    // Hidden while in view: the first shown account takes its place.
    mainwindow::AccountsDialog dialog(&w);
    // The test builds this dialog itself, so it also makes the connection that lets the window
    // follow the changes. Without it the checks below would see the old buttons.
    QObject::connect(&dialog, &mainwindow::AccountsDialog::accountsChanged, &w,
                     &mainwindow::MainWindow::followAccounts);
    // Position 3 counts from zero and is "Carta". With it hidden, three shown accounts remain, all
    // with a button, so the button for the others goes away.
    ASSERT_TRUE(dialog.toggleShown(3));
    EXPECT_FALSE(w.controls().otherAccountsButton->isVisible());
    EXPECT_EQ(w.state.numeroConto, 4827);
    EXPECT_TRUE(w.controls().account1Button->value());
    // Moved up, the account in view keeps its place in view on its new button.
    ASSERT_TRUE(dialog.move(0, 1));
    EXPECT_EQ(w.controls().account1Button->text(), QStringLiteral("c/c  51736\nP-L"));
    EXPECT_TRUE(w.controls().account2Button->value());
    EXPECT_EQ(w.state.numeroConto, 4827);
    // Hiding an account changes only the setting; its data file stays where it is.
    EXPECT_TRUE(QFileInfo(host("777Carta.mdb")).isFile());
    EXPECT_EQ(f.messages.texts, QStringList());
}

TEST_F(OwnAccounts, AMissingFileIsNamedAtTheStartAndTheOthersAreUsable)
{
    // The missing account is listed first on purpose, so the start cannot simply open the first
    // entry.
    ASSERT_TRUE(ledger::writeAccountSetting(
                    {{QStringLiteral("Perso"), QStringLiteral("22222.mdb"), true},
                     {QStringLiteral("c/c  4827"), QStringLiteral("04827.mdb"), true}})
                    .ok());
    f.addRow("04827.mdb", "versamenti", "2002-03-01", "PRIMA", "10");
    auto& w = f.open();
    ASSERT_EQ(f.messages.count(), 1);
    EXPECT_TRUE(f.messages.texts[0].startsWith(
        QStringLiteral("Mancano i file di questi conti:\nC:\\Quilvarasto\\22222.mdb\n\nGli altri "
                       "conti si possono usare.")));
    EXPECT_EQ(w.state.numeroConto, 4827);
    // The account opened is on the second button: the missing one keeps its place in the row and
    // is only passed over.
    EXPECT_TRUE(w.controls().account2Button->value());
    EXPECT_EQ(w.controls().deposits.total->caption(), QStringLiteral("10,00"));
}

TEST_F(OwnAccounts, WithoutASettingTheWindowIsDrawnAsWithOneListingTheFixedTable)
{
    auto& plain = f.open();
    // The picture is taken before the setting is written and the window opened again, so it shows
    // the window without a setting.
    const QImage without = plain.grab().toImage();
    ASSERT_TRUE(ledger::writeAccountSetting(ledger::defaultAccounts()).ok());
    auto& listed = f.open();
    EXPECT_EQ(listed.grab().toImage(), without);
    // The third fixed account still puts its caption on the button although the button is hidden,
    // so this text alone does not show that an account is on view.
    EXPECT_EQ(listed.controls().account3Button->text(), QStringLiteral("Veruzedid"));
    EXPECT_FALSE(listed.controls().account3Button->isVisible());
    EXPECT_FALSE(listed.controls().otherAccountsButton->isVisible());
    // The two shown captions share the layout's face, "c/c  51736 P-L" on two lines.
    EXPECT_EQ(listed.controls().account1Button->font().family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(listed.controls().account2Button->font().family(), QStringLiteral("Liberation Sans"));
}

} // namespace
