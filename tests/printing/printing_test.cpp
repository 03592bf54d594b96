/*
 * Runs the three print commands against a small window and checks what they do to the report
 * engine, the print-from box and the messages. A command takes a snapshot of the window with
 * state(), a printing:: function turns it into steps, and carryOut() applies those steps back to
 * the window through PrintTarget. The PrintCommands tests plug in an engine that logs what it is
 * told, so the exact order of calls can be compared. The PrintingWithEngine tests plug in the real
 * engine over account files and templates on a test drive, and look at the resulting preview. The
 * TemplateFiles tests cover the writing of the templates those runs read.
 */
#include "platform/controls/messagebox.h"
#include "platform/controls/textbox.h"
#include "platform/core/displayformat.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reporttemplate.h"
#include "printing/printcommands.h"
#include "printing/templatefiles.h"
#include "support/driveroot.h"
#include "support/messagerecorder.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

namespace
{

// Records every member set and every run, in order, as "member value" lines.
class RecordingReport : public platform::ReportControl
{
public:
    // The words logged by these setters are the ones expectedRun() lists, so a change of wording
    // has to be made in both places.
    void setWindowWidth(std::int16_t v) override { log << QStringLiteral("width %1").arg(v); }
    void setWindowHeight(std::int16_t v) override { log << QStringLiteral("height %1").arg(v); }
    void setWindowLeft(std::int16_t v) override { log << QStringLiteral("left %1").arg(v); }
    void setWindowTop(std::int16_t v) override { log << QStringLiteral("top %1").arg(v); }
    void setReportFileName(const QString& v) override { log << QStringLiteral("file ") + v; }
    void setSelectionFormula(const QString& v) override { log << QStringLiteral("formula ") + v; }
    void setDestination(std::int32_t v) override { log << QStringLiteral("destination %1").arg(v); }
    // The run is logged before refuse is looked at, so a refused run still leaves its "action"
    // entry. The setters above return nothing, which makes this the one step where the engine can
    // report a failure.
    platform::Status setAction(std::int16_t v) override
    {
        log << QStringLiteral("action %1").arg(v);
        if (refuse)
            return platform::Error{QStringLiteral("Stampa rifiutata."), QStringLiteral("test")};
        return {};
    }

    QStringList log;
    bool refuse = false;
};

// The print controls of a main window, with a recording engine or a real one: a print target
// that does each step as the window does.
struct Window : printing::PrintTarget {
    // The box and its button start hidden, so a test that finds them shown knows a command opened
    // them. The form itself is not shown, therefore the tests ask isHidden(), which reads the
    // widget's own flag; isVisible() would be false for a child of an unshown form in either case.
    explicit Window(platform::ReportControl& report) : report(report)
    {
        printFromBox->setReadOnly(true);
        printFromBox->hide();
        printFromOkButton->hide();
    }

    // The printing:: prefix is needed: inside this struct the bare name would find the member
    // function itself. The snapshot is complete before the first step runs, so a step that changes
    // the window does not alter the command in progress.
    void printWholeLedger() { printing::carryOut(printing::printWholeLedger(state()), *this); }
    void showPrintFromBox() { printing::carryOut(printing::showPrintFromBox(state()), *this); }
    void printFromDate() { printing::carryOut(printing::printFromDate(state()), *this); }

    // Built afresh for each command, so a ledger or a date changed between two commands counts for
    // the second one.
    printing::PrintState state() const
    {
        return printing::PrintState{tabellaStampa, numeroConto, printFromBox->text()};
    }

    void showMessage(const QString& text) override { platform::showMessage(&form, text); }
    void showError(const platform::Error& error) override { platform::showError(&form, error); }
    // Holds just the date part, such as "Date(2002,03,07)", without the field name and the
    // comparison that the engine's formula has in front of it.
    void keepFormulaData(const QString& data) override { formulaData = data; }
    // Leaves the text of the box alone, which is how the date last used is still there when the
    // box opens again.
    void openPrintFromBox() override
    {
        printFromBox->setVisible(true);
        printFromOkButton->setVisible(true);
        // Set to 3 whatever it held before; a test starts from 2 to see the change.
        destinoData = 3;
    }
    // Undoes the visibility but not destinoData, which is still 3 after a completed print-from
    // run.
    void closePrintFromBox() override
    {
        printFromBox->setVisible(false);
        printFromOkButton->setVisible(false);
    }
    platform::ReportControl& reportEngine() override { return report; }

    // Borrowed from the test, which has to keep the engine alive longer than the window.
    platform::ReportControl& report;
    // Has to stay above the two widgets: members are initialised in the order they are declared,
    // and both widgets take this form as their parent. As parent it also deletes them, so the
    // struct needs no destructor.
    QWidget form;
    platform::TextBox* printFromBox = new platform::TextBox(&form);
    QPushButton* printFromOkButton = new QPushButton(QStringLiteral("OK!"), &form);
    printing::PrintLedger tabellaStampa = printing::PrintLedger::None;
    // A double, yet it goes into the template name without decimals: 4827 gives
    // "4827versamenti.rpt".
    double numeroConto = 4827;
    QString formulaData;
    std::int16_t destinoData = 0;
};

// The members one run sets, in the order it sets them.
QStringList expectedRun(const char* file, const char* formula)
{
    // The tests compare this list with the whole log, so an extra, missing or misplaced step
    // fails. The action comes last because the run uses what was set before it. An empty formula
    // still gives an entry, "formula " with its trailing space, so a run that leaves the formula
    // unset does not match.
    return {QStringLiteral("width 600"),
            QStringLiteral("height 400"),
            QStringLiteral("left 15"),
            QStringLiteral("top 50"),
            QStringLiteral("file ") + QString::fromUtf8(file),
            QStringLiteral("formula ") + QString::fromUtf8(formula),
            QStringLiteral("destination 0"),
            QStringLiteral("action 1")};
}

// With the ledger at None both commands end at the message: the engine is not touched, the box
// stays closed and destinoData stays 0. A date is already in the box, so its absence cannot be
// what stops them.
TEST(PrintCommands, WithoutASelectedLedgerOnlyTheMessageShows)
{
    RecordingReport report;
    Window w(report);
    w.printFromBox->setText(QStringLiteral("07/03/2002"));
    testsupport::MessageRecorder messages;
    w.printWholeLedger();
    w.showPrintFromBox();
    // Two commands give two equal entries, one each. The comparison is exact, including the double
    // space after "Seleziona".
    EXPECT_EQ(messages.texts, QStringList(2, QStringLiteral("Seleziona  Versamenti o Prelievi")));
    EXPECT_EQ(messages.titles, QStringList(2, QStringLiteral("Gestione Conto Corrente")));
    EXPECT_TRUE(report.log.isEmpty());
    EXPECT_TRUE(w.printFromBox->isHidden());
    EXPECT_TRUE(w.printFromOkButton->isHidden());
    EXPECT_EQ(w.destinoData, 0);
    EXPECT_EQ(w.printFromBox->text(), QStringLiteral("07/03/2002"));
}

// Three accounts times two ledgers, with the path put together from the folder, the account number
// and the ledger's word: 51736 and Withdrawals give "51736prelievi.rpt".
TEST(PrintCommands, PrintAllSetsTheMembersInOrderAndClearsTheFormula)
{
    const struct {
        double account;
        printing::PrintLedger ledger;
        const char* file;
    } cases[] = {
        {4827, printing::PrintLedger::Deposits, "c:\\Quilvarasto\\4827versamenti.rpt"},
        {4827, printing::PrintLedger::Withdrawals, "c:\\Quilvarasto\\4827prelievi.rpt"},
        {51736, printing::PrintLedger::Deposits, "c:\\Quilvarasto\\51736versamenti.rpt"},
        {51736, printing::PrintLedger::Withdrawals, "c:\\Quilvarasto\\51736prelievi.rpt"},
        {99, printing::PrintLedger::Deposits, "c:\\Quilvarasto\\99versamenti.rpt"},
        {99, printing::PrintLedger::Withdrawals, "c:\\Quilvarasto\\99prelievi.rpt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A new report for each case, because the log only grows and is compared as a whole.
        RecordingReport report;
        Window w(report);
        w.numeroConto = c.account;
        w.tabellaStampa = c.ledger;
        testsupport::MessageRecorder messages;
        w.printWholeLedger();
        EXPECT_EQ(report.log, expectedRun(c.file, ""));
        EXPECT_EQ(messages.count(), 0);
        // A null and an empty QString compare equal, so this holds whether the data was left alone
        // or set to empty text.
        EXPECT_EQ(w.formulaData, QString());
    }
}

// Opening the box is a step of its own: nothing is printed until OK, and a date typed earlier is
// kept.
TEST(PrintCommands, PrintFromOpensTheBoxWithoutTouchingTheEngine)
{
    RecordingReport report;
    Window w(report);
    w.tabellaStampa = printing::PrintLedger::Withdrawals;
    w.destinoData = 2;
    w.printFromBox->setText(QStringLiteral("01/02/2003"));
    w.showPrintFromBox();
    EXPECT_FALSE(w.printFromBox->isHidden());
    EXPECT_FALSE(w.printFromOkButton->isHidden());
    EXPECT_EQ(w.destinoData, 3);
    EXPECT_EQ(w.printFromBox->text(), QStringLiteral("01/02/2003"));
    EXPECT_TRUE(report.log.isEmpty());
}

// The box holds day, month, year and the formula wants year, month, day: "07/03/2002" becomes
// Date(2002,03,07). The ledger chooses the field in front, {Prelievi.dataprel} or
// {versamenti.datavers}, and the date part alone is what formulaData keeps.
TEST(PrintCommands, OkPrintsFromTheDateInTheBoxAndHidesIt)
{
    const struct {
        double account;
        printing::PrintLedger ledger;
        const char* box;
        const char* file;
        const char* formula;
        const char* formulaData;
    } cases[] = {
        {51736, printing::PrintLedger::Withdrawals, "07/03/2002",
         "c:\\Quilvarasto\\51736prelievi.rpt", "{Prelievi.dataprel} >=Date(2002,03,07)",
         "Date(2002,03,07)"},
        {4827, printing::PrintLedger::Deposits, "07/03/2002", "c:\\Quilvarasto\\4827versamenti.rpt",
         "{versamenti.datavers} >=Date(2002,03,07)", "Date(2002,03,07)"},
        {4827, printing::PrintLedger::Deposits, "31/12/1999", "c:\\Quilvarasto\\4827versamenti.rpt",
         "{versamenti.datavers} >=Date(1999,12,31)", "Date(1999,12,31)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        RecordingReport report;
        Window w(report);
        w.numeroConto = c.account;
        w.tabellaStampa = c.ledger;
        w.printFromBox->setText(QString::fromUtf8(c.box));
        // The box is opened first so that the checks below prove something: it starts hidden, and
        // without this step it would be found hidden even if OK did not close it.
        w.showPrintFromBox();
        w.printFromDate();
        EXPECT_EQ(report.log, expectedRun(c.file, c.formula));
        EXPECT_EQ(w.formulaData, QString::fromUtf8(c.formulaData));
        EXPECT_TRUE(w.printFromBox->isHidden());
        EXPECT_TRUE(w.printFromOkButton->isHidden());
        EXPECT_EQ(w.destinoData, 3);
    }
}

// The ledger is read when OK is pressed, not when the box opens. Deposits is selected at the
// opening and Withdrawals at OK, and the withdrawals template and field are the ones used, with
// "05/06/2004" read as Date(2004,06,05).
TEST(PrintCommands, OkPrintsTheLedgerSelectedWhenItIsPressed)
{
    RecordingReport report;
    Window w(report);
    w.tabellaStampa = printing::PrintLedger::Deposits;
    w.printFromBox->setText(QStringLiteral("05/06/2004"));
    w.showPrintFromBox();
    w.tabellaStampa =
        printing::PrintLedger::Withdrawals; // a click on the withdrawals grid in between
    w.printFromDate();
    EXPECT_TRUE(report.log.contains(QStringLiteral("file c:\\Quilvarasto\\4827prelievi.rpt")));
    EXPECT_TRUE(
        report.log.contains(QStringLiteral("formula {Prelievi.dataprel} >=Date(2004,06,05)")));
}

// The expected texts follow from taking the last four characters as the year, two from the fourth
// on as the month and the first two as the day. "7/3/2002" thus gives "2002", "/2" and "7/". Text
// that is too short gives shorter or empty parts, not an error.
TEST(PrintCommands, TextOfAnotherFormIsCutByPositionUnchecked)
{
    const struct {
        const char* box;
        const char* formulaData;
    } cases[] = {
        {"7/3/2002", "Date(2002,/2,7/)"},
        {"", "Date(,,)"},
        {"2002-03-07", "Date(3-07,2-,20)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        RecordingReport report;
        Window w(report);
        w.tabellaStampa = printing::PrintLedger::Deposits;
        w.printFromBox->setText(QString::fromUtf8(c.box));
        // The box was not opened here: printing from the date works on its text, whether it is
        // shown or not.
        w.printFromDate();
        EXPECT_EQ(w.formulaData, QString::fromUtf8(c.formulaData));
    }
}

// "3/7/2002" shows why the locale matters: cut by position it would give Date(2002,/2,3/), while
// read as a month-first date it is 7 March.
TEST(PrintCommands, BoxOfALocaleNotDayFirstIsReadAsItsDateNotCutIntoAnotherDate)
{
    // The platform locale is shared by the whole test program, so the one in force is kept here
    // and put back at the end. The loop uses EXPECT and not ASSERT, since an ASSERT would leave
    // the test before that last line and later tests would run in a foreign locale.
    const QLocale italian = platform::locale();
    const struct {
        QLocale locale;
        QDate date;
        const char* box;
        const char* formulaData;
    } cases[] = {
        // Cut by position, 11 October month first would print from 10 November.
        {QLocale(QLocale::English, QLocale::UnitedStates), QDate(2002, 10, 11), "10/11/2002",
         "Date(2002,10,11)"},
        {QLocale(QLocale::English, QLocale::UnitedStates), QDate(2002, 3, 7), "3/7/2002",
         "Date(2002,03,07)"},
        {QLocale(QLocale::Swedish, QLocale::Sweden), QDate(2002, 3, 7), "2002-03-07",
         "Date(2002,03,07)"},
        // Day-first forms with two-digit day and month keep the cut by position.
        {QLocale(QLocale::German, QLocale::Germany), QDate(2002, 3, 7), "07.03.2002",
         "Date(2002,03,07)"},
        {italian, QDate(2002, 3, 7), "07/03/2002", "Date(2002,03,07)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        // Comes before the box is filled, because both the text that shortDate() writes and the
        // way the command reads it back depend on the locale.
        platform::setLocale(c.locale);
        RecordingReport report;
        Window w(report);
        w.tabellaStampa = printing::PrintLedger::Withdrawals;
        w.printFromBox->setText(platform::shortDate(c.date));
        // Checks the text itself first, so that a failure in formatting the date can be told from
        // one in reading it.
        EXPECT_EQ(w.printFromBox->text(), QString::fromUtf8(c.box));
        w.printFromDate();
        EXPECT_EQ(w.formulaData, QString::fromUtf8(c.formulaData));
        EXPECT_TRUE(report.log.contains(QStringLiteral("formula {Prelievi.dataprel} >=") +
                                        QString::fromUtf8(c.formulaData)));
    }
    platform::setLocale(italian);
}

// The box closes after a successful run only, so after a refusal the user can correct the date and
// press OK again.
TEST(PrintCommands, AnEngineRefusalIsShownAndTheBoxStays)
{
    RecordingReport report;
    report.refuse = true;
    Window w(report);
    w.tabellaStampa = printing::PrintLedger::Deposits;
    testsupport::MessageRecorder messages;
    w.showPrintFromBox();
    w.printFromDate();
    // The message shows the error's user text alone; the second text of the error, "test", does
    // not appear in it.
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Stampa rifiutata.")});
    EXPECT_EQ(messages.titles, QStringList{QStringLiteral("Gestione Conto Corrente")});
    EXPECT_FALSE(w.printFromBox->isHidden());
    EXPECT_FALSE(w.printFromOkButton->isHidden());
    // Printing the whole ledger meets the same refusal. The recorder keeps the earlier message, so
    // the count goes from 1 to 2.
    w.printWholeLedger();
    EXPECT_EQ(messages.count(), 2);
}

// The commands against the real engine, templates and ledgers.
class PrintingWithEngine : public testing::Test
{
protected:
    // The accounts come first: the templates can be written only into an existing data folder, and
    // the rows below need the account's tables.
    void SetUp() override
    {
        drive.createAccounts();
        ASSERT_TRUE(printing::writeMissingTemplates(nullptr).ok());
        // Three deposits around 7 March 2002: the day before, the day itself and the day after.
        // Printing from that date must give two rows and 20 + 30 = 50, the whole ledger three rows
        // and 60. The account file has a leading zero, 04827, which the template names lack.
        drive.exec(QStringLiteral("C:\\Quilvarasto\\04827.mdb"),
                   "INSERT INTO versamenti VALUES ('2002-03-06', 'Prima', 10);"
                   "INSERT INTO versamenti VALUES ('2002-03-07', 'Dal giorno', 20);"
                   "INSERT INTO versamenti VALUES ('2002-03-08', 'Dopo', 30);");
        drive.exec(QStringLiteral("C:\\Quilvarasto\\04827.mdb"),
                   "INSERT INTO prelievi VALUES ('2002-03-01', 'Spesa', 5);");
    }

    // Needs an open preview, as it follows previewWindow() without a check, and that is null until
    // a run has succeeded. Call it again after another run rather than keeping the reference.
    const platform::ReportDocument& shown() const { return *engine.previewWindow()->document(); }

    // Runs after a failed ASSERT too, hence the check for a preview that was not opened.
    void TearDown() override
    {
        if (engine.previewWindow())
            engine.previewWindow()->close();
    }

    // Declared before the engine so that it is destroyed after it, and the files stay in place for
    // as long as the engine exists.
    testsupport::DriveRoot drive;
    platform::ReportEngine engine;
};

TEST_F(PrintingWithEngine, PrintAllAfterAPrintFromRunPrintsTheWholeLedgerAgain)
{
    Window w(engine);
    w.tabellaStampa = printing::PrintLedger::Deposits;
    w.printFromBox->setText(QStringLiteral("07/03/2002"));
    testsupport::MessageRecorder messages;

    w.showPrintFromBox();
    w.printFromDate();
    ASSERT_EQ(messages.count(), 0) << messages.texts.join(QLatin1Char('\n')).toStdString();
    ASSERT_NE(engine.previewWindow(), nullptr);
    // The comparison includes the day itself, so the row of 7 March is the first and the one of 6
    // March is gone.
    EXPECT_EQ(shown().rowCount, 2);
    EXPECT_EQ(shown().cell(0, 1), QStringLiteral("Dal giorno"));
    EXPECT_EQ(shown().totals.value(2), QStringLiteral("50,00"));
    // The same 600 by 400 at 15, 50 that the recording engine logs, here seen on the real window.
    EXPECT_EQ(engine.previewWindow()->size(), QSize(600, 400));
    EXPECT_EQ(engine.previewWindow()->pos(), QPoint(15, 50));

    // The engine keeps its selection formula between runs. If this command did not set it to
    // empty, the date of the previous run would still filter and two rows would come out instead
    // of three.
    w.printWholeLedger();
    EXPECT_EQ(messages.count(), 0);
    EXPECT_EQ(engine.selectionFormula(), QString());
    EXPECT_EQ(shown().rowCount, 3);
    EXPECT_EQ(shown().totals.value(2), QStringLiteral("60,00"));

    // "Stampa dal...." again shows the box with the date last used.
    w.showPrintFromBox();
    EXPECT_FALSE(w.printFromBox->isHidden());
    EXPECT_EQ(w.printFromBox->text(), QStringLiteral("07/03/2002"));
}

// The one withdrawal is dated 1 March, the very date in the box, so it is included. The row count
// tells the ledgers apart as well: the deposits from that date would be three.
TEST_F(PrintingWithEngine, OkWithTheOtherLedgerPrintsItFromTheDate)
{
    Window w(engine);
    w.tabellaStampa = printing::PrintLedger::Deposits;
    w.printFromBox->setText(QStringLiteral("01/03/2002"));
    testsupport::MessageRecorder messages;
    w.showPrintFromBox();
    w.tabellaStampa = printing::PrintLedger::Withdrawals;
    w.printFromDate();
    ASSERT_EQ(messages.count(), 0) << messages.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shown().title, QStringLiteral("c/c 4827 - Prelievi"));
    EXPECT_EQ(shown().rowCount, 1);
}

TEST_F(PrintingWithEngine, FailuresAreShownAndTheProgramGoesOn)
{
    Window w(engine);
    w.tabellaStampa = printing::PrintLedger::Deposits;
    testsupport::MessageRecorder messages;

    // A box that does not hold dd/mm/yyyy gives a formula the engine refuses.
    w.printFromBox->setText(QStringLiteral("ieri"));
    w.showPrintFromBox();
    w.printFromDate();
    // An ASSERT, because the next check indexes the list.
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith(
        QStringLiteral("La formula di selezione «{versamenti.datavers} >=Date(ieri,i,ie)» non è "
                       "valida")))
        << messages.texts[0].toStdString();
    EXPECT_FALSE(w.printFromOkButton->isHidden());

    // A missing template names the file.
    QFile::remove(drive.file(QStringLiteral("Quilvarasto/4827versamenti.rpt")));
    // The template is looked for at each run, so removing the file is enough to make this one
    // fail. The message names the program path, not the host file.
    w.printWholeLedger();
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(
        messages.texts[1],
        QStringLiteral("Il modello di stampa «c:\\Quilvarasto\\4827versamenti.rpt» non esiste."));
    // Neither failure opened a preview, so the window found further down belongs to the
    // withdrawals run.
    EXPECT_EQ(engine.previewWindow(), nullptr);

    // The other ledger still prints.
    w.tabellaStampa = printing::PrintLedger::Withdrawals;
    w.printWholeLedger();
    EXPECT_EQ(messages.count(), 2);
    ASSERT_NE(engine.previewWindow(), nullptr);
    EXPECT_EQ(shown().rowCount, 1);
}

TEST(TemplateFiles, WritesTheSixMissingOnesAndNeverReplacesOne)
{
    testsupport::DriveRoot drive;
    drive.createAccounts();
    const QString own = drive.file(QStringLiteral("Quilvarasto/51736prelievi.rpt"));
    {
        // The inner block closes the file, which puts its bytes on disk before the templates are
        // written.
        QFile file(own);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# my own\n");
    }
    QStringList written;
    ASSERT_TRUE(printing::writeMissingTemplates(&written).ok());
    // Five of the six: the account's deposits come before its withdrawals, and 51736prelievi.rpt
    // is left out because it was already there.
    EXPECT_EQ(written, (QStringList{QStringLiteral("C:\\Quilvarasto\\4827versamenti.rpt"),
                                    QStringLiteral("C:\\Quilvarasto\\4827prelievi.rpt"),
                                    QStringLiteral("C:\\Quilvarasto\\51736versamenti.rpt"),
                                    QStringLiteral("C:\\Quilvarasto\\99versamenti.rpt"),
                                    QStringLiteral("C:\\Quilvarasto\\99prelievi.rpt")}));
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("# my own\n"));

    // Emptied so that an empty list after the second call means that nothing more was written.
    written.clear();
    ASSERT_TRUE(printing::writeMissingTemplates(&written).ok());
    EXPECT_TRUE(written.isEmpty());

    // The database name cannot be worked out from the template name: 4827 goes with 04827.mdb and
    // 99 with 99Vedoza.mdb. 51736prelievi.rpt has no row here because on this drive it holds the
    // test's own text.
    const struct {
        const char* path;
        const char* database;
        const char* table;
    } expected[] = {
        {"c:\\Quilvarasto\\4827versamenti.rpt", "C:\\Quilvarasto\\04827.mdb", "versamenti"},
        {"c:\\Quilvarasto\\4827prelievi.rpt", "C:\\Quilvarasto\\04827.mdb", "prelievi"},
        {"c:\\Quilvarasto\\51736versamenti.rpt", "C:\\Quilvarasto\\51736.mdb", "versamenti"},
        {"c:\\Quilvarasto\\99versamenti.rpt", "C:\\Quilvarasto\\99Vedoza.mdb", "versamenti"},
        {"c:\\Quilvarasto\\99prelievi.rpt", "C:\\Quilvarasto\\99Vedoza.mdb", "prelievi"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.path);
        auto loaded = platform::loadReportTemplate(QString::fromUtf8(e.path));
        ASSERT_TRUE(loaded.ok()) << loaded.error().userMessage.toStdString();
        EXPECT_EQ(loaded.value().database, QString::fromUtf8(e.database));
        EXPECT_EQ(loaded.value().table, QString::fromUtf8(e.table));
    }
}

// The accounts are not created here, so the folder does not exist. The error names it, and the
// list of written files stays empty.
TEST(TemplateFiles, MissingDataFolderIsAnError)
{
    testsupport::DriveRoot drive;
    QStringList written;
    const auto status = printing::writeMissingTemplates(&written);
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.error().userMessage.contains(QStringLiteral("C:\\Quilvarasto")));
    EXPECT_TRUE(written.isEmpty());
}

} // namespace
