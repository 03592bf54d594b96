/*
 * Prints two small ledgers through the report engine and checks what comes out: the text of
 * rendered PDFs, the cells and totals of prepared documents, and the state of the preview window.
 * A shared fixture gives each test its own drive folder with templates, ledgers seeded out of date
 * order and an engine with a fixed print date. Tests add rows or template files on top of that,
 * then render, run or prepare a report. Expected counts and totals therefore include the seeded
 * rows, unless the test deletes them first. Tests that read a PDF need the pdftotext program
 * installed.
 */
#include "platform/core/programpath.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportlayout.h"
#include "platform/report/reportpreview.h"
#include "printing/templatefiles.h"
#include "support/driveroot.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace
{

// The drive letter is lower case here and upper case in the ledger paths and in some template
// paths below, so the lookup has to accept both. The error messages and reportFileName() are
// expected to give the path back exactly as it was set.
const QString kDepositsTemplate = QStringLiteral("c:\\Quilvarasto\\4827versamenti.rpt");
const QString kWithdrawalsTemplate = QStringLiteral("c:\\Quilvarasto\\51736prelievi.rpt");
const QString kDepositsFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");
const QString kWithdrawalsFile = QStringLiteral("C:\\Quilvarasto\\51736.mdb");

// The text of a PDF file as pdftotext reads it, pages in order, columns kept on their lines.
QString pdfText(const QString& file)
{
    QProcess process;
    // The final "-" makes pdftotext write to standard output, and -layout keeps the cells of a row
    // on one text line. Its pages are separated by form feeds, which the tests that count pages
    // split on.
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // The limit is in milliseconds, so a hung process fails the test after a minute. A missing
    // program fails here too, as the process never started.
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Members are destroyed in reverse order of declaration: the engine goes first, then the output
// folder, and the drive last. Keep the drive declared first so that the ledgers outlive the engine
// that reads them.
class ReportEngineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        drive.createAccounts();
        ASSERT_TRUE(printing::writeMissingTemplates(nullptr).ok());
        // Stored out of date order: the report sorts them.
        drive.exec(kDepositsFile,
                   "INSERT INTO versamenti VALUES ('2002-03-10', 'Stipendio marzo', 1500.00);"
                   "INSERT INTO versamenti VALUES ('2002-02-28', 'Stipendio febbraio', 1400.50);"
                   "INSERT INTO versamenti VALUES ('2002-03-07', 'Rimborso spese', 120.25);"
                   "INSERT INTO versamenti VALUES ('2002-03-06', 'Regalo', 50);"
                   "INSERT INTO versamenti VALUES ('2003-01-15', 'Interessi', 2.1);");
        // Also stored with the later date first. Only the rent falls on or after 7 March 2002, so
        // a selection from that day separates the two rows. Together they add 680.40 to the totals
        // of tests that insert more withdrawals.
        drive.exec(kWithdrawalsFile,
                   "INSERT INTO prelievi VALUES ('2002-03-07', 'Affitto', 600);"
                   "INSERT INTO prelievi VALUES ('2002-03-01', 'Bolletta luce', 80.4);");
        // A fixed day keeps the "Stampato il 20/05/2024" line the same whenever the tests run.
        engine.setPrintDate(QDate(2024, 5, 20));
        // Size and place of the preview window, read back from the window itself in one test and
        // from the engine's members after several runs in another.
        engine.setWindowWidth(600);
        engine.setWindowHeight(400);
        engine.setWindowLeft(15);
        engine.setWindowTop(50);
        engine.setDestination(0);
    }

    // Sets both the template and the formula, so a call doesn't inherit them from an earlier one,
    // and returns the text of the PDF written. The same file name is used on each call. A failed
    // render is reported, but the text is still read afterwards.
    QString render(const QString& templatePath, const QString& formula)
    {
        engine.setReportFileName(templatePath);
        engine.setSelectionFormula(formula);
        const QString pdf = out.filePath(QStringLiteral("report.pdf"));
        const auto status = engine.renderToPdf(pdf);
        EXPECT_TRUE(status.ok()) << status.error().userMessage.toStdString();
        return pdfText(pdf);
    }

    // The deposits' preview after rows of one date ("Riga 0", "Riga 1", ...) are added; null
    // when the run fails.
    platform::ReportPreview* previewOfDeposits(int rows)
    {
        // One transaction around the inserts spares SQLite a commit for each row, which matters
        // with thousands of them.
        QString sql = QStringLiteral("BEGIN;");
        // The date is later than those of the seeded rows, so in date order the added rows follow
        // the first five. A call with 400 gives a report of 405 rows.
        for (int i = 0; i < rows; ++i)
            sql += QStringLiteral("INSERT INTO versamenti VALUES ('2011-02-03', 'Riga %1', 2);")
                       .arg(i);
        drive.exec(kDepositsFile, sql + QStringLiteral("COMMIT;"));
        engine.setReportFileName(kDepositsTemplate);
        const auto status = engine.run();
        EXPECT_TRUE(status.ok()) << status.error().userMessage.toStdString();
        return status.ok() ? engine.previewWindow() : nullptr;
    }

    // The assertion sits in a helper, so a failure to open ends only this function and the calling
    // test goes on. The file is flushed and closed when the local QFile goes out of scope, so a
    // run may read it as soon as this returns.
    void writeTemplate(const QString& name, const QString& text)
    {
        QFile file(drive.file(QStringLiteral("Quilvarasto/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    testsupport::DriveRoot drive;
    QTemporaryDir out;
    platform::ReportEngine engine;
};

// A print of a ledger, whole or from a date, and what its text shows.
struct PrintCase {
    const char* name;
    // Points at one of the path constants above, which live as long as the program, so the table
    // of cases holds no dangling pointer.
    const QString* templatePath;
    const char* formula;
    // Texts the print shows (the first with the whole text on failure), texts it leaves out,
    // and texts it shows in this order.
    std::vector<const char*> shown;
    // Checked against the whole text of the print, heading and total included, so a text listed
    // here must not occur in those either.
    std::vector<const char*> hidden;
    std::vector<const char*> inOrder;
};

// GoogleTest finds this by argument lookup when it describes a parameter. Without it a failure
// would show the raw bytes of the struct.
void PrintTo(const PrintCase& c, std::ostream* out)
{
    *out << c.name;
}

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class ReportEnginePrint : public ReportEngineTest, public testing::WithParamInterface<PrintCase>
{
};

TEST_P(ReportEnginePrint, ShowsTheRowsSelectedWithTheirHeadingAndTotal)
{
    const PrintCase& c = GetParam();
    const QString text = render(*c.templatePath, QString::fromUtf8(c.formula));
    for (const char* shown : c.shown)
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << " not in\n"
                                                             << text.toStdString();
    for (const char* hidden : c.hidden)
        EXPECT_FALSE(text.contains(QString::fromUtf8(hidden))) << hidden;
    // Starting at -1 makes the first search begin at 0. It also makes a missing first piece fail,
    // since indexOf then gives -1, which is not greater than -1.
    qsizetype at = -1;
    for (const char* piece : c.inOrder) {
        // Searching from just after the previous match means a piece that occurs only earlier in
        // the text counts as missing, and so as out of order.
        const qsizetype next = text.indexOf(QString::fromUtf8(piece), at + 1);
        EXPECT_GT(next, at) << piece << " out of order in\n" << text.toStdString();
        at = next;
    }
}

// Totals follow from the seeded rows. All five deposits give 1500.00 + 1400.50 + 120.25 + 50 +
// 2.10 = 3072.85. From 7 March 2002 on, 1500.00 + 120.25 + 2.10 = 1622.35 remains. The row dated
// on that very day is among those expected, so the limit is inclusive.
const PrintCase kPrints[] = {
    {"WholeLedgerEveryRowInDateOrderWithTheTotal",
     &kDepositsTemplate,
     "",
     {"c/c 4827 - Versamenti", "Stampato il 20/05/2024", "Tutti i movimenti", "1.400,50",
      "Totale: 5 movimenti", "3.072,85", "Pagina 1 di 1"},
     {},
     {"Data", "28/02/2002", "06/03/2002", "07/03/2002", "10/03/2002", "15/01/2003"}},
    {"FromADateTheRowsFromThatDateOnAndTheirTotal",
     &kDepositsTemplate,
     "{versamenti.datavers} >=Date(2002,03,07)",
     {"Selezione: Data dal 07/03/2002", "Rimborso spese", "Stipendio marzo", "Interessi",
      "Totale: 3 movimenti", "1.622,35"},
     {"Stipendio febbraio", "Regalo", "28/02/2002", "06/03/2002"},
     {}},
    {"WithdrawalsFormulaWithCapitalTableName",
     &kWithdrawalsTemplate,
     "{Prelievi.dataprel} >=Date(2002,03,07)",
     {"c/c 51736 P-L - Prelievi", "Affitto", "600,00"},
     {"Bolletta luce"},
     {}},
    {"NoSelectedRowsStillGivesAPage",
     &kDepositsTemplate,
     "{versamenti.datavers} >=Date(2030,01,01)",
     {"Nessun movimento da stampare.", "Pagina 1 di 1"},
     {},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Prints, ReportEnginePrint, testing::ValuesIn(kPrints),
                         [](const testing::TestParamInfo<PrintCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique, so a new case must be named
                             // accordingly.
                             return std::string(info.param.name);
                         });

TEST_F(ReportEngineTest, LongDescriptionsWrapInsideTheirColumn)
{
    QString words;
    for (int i = 1; i <= 60; ++i)
        words += QStringLiteral("parola%1 ").arg(i);
    // With no space to break at, this text can be wrapped only inside the word.
    const QString unbroken(300, QLatin1Char('x'));
    drive.exec(kDepositsFile,
               QStringLiteral("INSERT INTO versamenti VALUES ('2002-04-01', '%1', 10);"
                              "INSERT INTO versamenti VALUES ('2002-04-02', '%2', 20);")
                   .arg(words.trimmed(), unbroken));
    const QString text = render(kDepositsTemplate, QString());
    // Every word is there, and on lines of their own: no line holds both ends of the text.
    for (int i = 1; i <= 60; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("parola%1").arg(i))) << i;
    // The space after "parola1" keeps "parola10" to "parola19" from matching. A line holding both
    // the first and the last word would mean the text had run on unwrapped.
    for (const QString& line : text.split(QLatin1Char('\n')))
        EXPECT_FALSE(line.contains(QStringLiteral("parola1 ")) &&
                     line.contains(QStringLiteral("parola60")));
    // A word longer than the column is broken, never cut off.
    QString letters = text;
    // Dropping every other character joins the pieces of the broken word again, whatever line ends
    // and neighbouring cells lie between them. The check is for at least 300 because an x
    // elsewhere on the page would count as well.
    letters.remove(QRegularExpression(QStringLiteral("[^x]")));
    EXPECT_GE(letters.size(), 300);
    EXPECT_TRUE(text.contains(QStringLiteral("Totale: 7 movimenti")));
}

TEST_F(ReportEngineTest, ARowTallerThanAPageContinuesOnTheNext)
{
    QString words;
    // Enough words to fill more than what one page leaves for a row, so the row itself has to be
    // split.
    for (int i = 1; i <= 1500; ++i)
        words += QStringLiteral("w%1 ").arg(i);
    drive.exec(kDepositsFile,
               QStringLiteral("INSERT INTO versamenti VALUES ('2002-04-01', '%1', 10);")
                   .arg(words.trimmed()));
    const QString text = render(kDepositsTemplate, QString());
    // Whole tokens are compared because a plain search for "w1" would also be satisfied by "w10"
    // or "w1500", hiding a word lost at the page break.
    QSet<QString> seen;
    for (const QString& token : text.split(QRegularExpression(QStringLiteral("\\s+"))))
        seen.insert(token);
    for (int i = 1; i <= 1500; ++i)
        ASSERT_TRUE(seen.contains(QStringLiteral("w%1").arg(i))) << i;
    // The date is printed where the row starts and is not repeated on the page where it continues.
    // The row also counts once in the total: five seeded rows and this one make 6.
    EXPECT_EQ(text.count(QStringLiteral("01/04/2002")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Pagina 2 di 2")));
    EXPECT_TRUE(text.contains(QStringLiteral("Totale: 6 movimenti")));
}

TEST_F(ReportEngineTest, AccentsEuroAndCharactersOutsideTheFontAreKept)
{
    drive.exec(kDepositsFile,
               QStringLiteral("INSERT INTO versamenti VALUES ('2002-04-01', 'Caffè, però € 5', 1);"
                              "INSERT INTO versamenti VALUES ('2002-04-02', 'Stella ★ cometa', 2);"
                              "INSERT INTO versamenti VALUES ('2002-04-03', NULL, NULL);"));
    const QString text = render(kDepositsTemplate, QString());
    EXPECT_TRUE(text.contains(QStringLiteral("Caffè, però € 5"))) << text.toStdString();
    // Only the words on either side of the star are checked. How the star itself comes out of the
    // PDF is left open, but it must not take the rest of the description with it.
    EXPECT_TRUE(text.contains(QStringLiteral("Stella")));
    EXPECT_TRUE(text.contains(QStringLiteral("cometa")));
    // A row without description or amount is printed and adds nothing to the total.
    EXPECT_TRUE(text.contains(QStringLiteral("03/04/2002")));
    // The row without an amount is counted, 5 + 3 = 8, while the sum grows only by the other two:
    // 3072.85 + 1 + 2 = 3075.85.
    EXPECT_TRUE(text.contains(QStringLiteral("Totale: 8 movimenti")));
    EXPECT_TRUE(text.contains(QStringLiteral("3.075,85")));
}

TEST_F(ReportEngineTest, ManyRowsRunOverPagesWithTheTotalAtTheEnd)
{
    QString sql = QStringLiteral("BEGIN;");
    // The day is padded to two digits and runs from 01 to 28, so each date is valid and in the ISO
    // form the ledger uses. Without the padding, "2010-01-5" would not be an ISO date.
    for (int i = 0; i < 3000; ++i)
        sql += QStringLiteral("INSERT INTO prelievi VALUES ('2010-01-%1', 'Spesa %2', 1);")
                   .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                   .arg(i);
    sql += QStringLiteral("COMMIT;");
    drive.exec(kWithdrawalsFile, sql);
    const QString text = render(kWithdrawalsTemplate, QString());
    const QStringList pages = text.split(QChar(0x0C), Qt::SkipEmptyParts);
    ASSERT_GT(pages.size(), 20);
    // A last piece holding only white space is what follows the final form feed, not a page, so it
    // is taken off the count.
    const int count = int(pages.size()) - (pages.last().trimmed().isEmpty() ? 1 : 0);
    // The first page already carries the final count, so the whole report must be paginated before
    // its first page is painted.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Pagina 1 di %1").arg(count)));
    EXPECT_TRUE(pages[count - 1].contains(QStringLiteral("Pagina %1 di %1").arg(count)));
    // 3000 added rows and 2 seeded ones. Their sum is 3000 × 1 + 600 + 80.40 = 3680.40.
    EXPECT_TRUE(pages[count - 1].contains(QStringLiteral("Totale: 3002 movimenti")));
    EXPECT_TRUE(pages[count - 1].contains(QStringLiteral("3.680,40")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Totale:")));
    // Every page repeats the title and the captions.
    for (int p = 0; p < count; ++p)
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Causale"))) << p;
}

TEST_F(ReportEngineTest, RunOpensTheNonModalPreviewWindowAtItsPlace)
{
    engine.setReportFileName(kDepositsTemplate);
    engine.setSelectionFormula(QString());
    // Action 1 is what starts the run here. It returns the status, and the window can be asked for
    // right after it.
    ASSERT_TRUE(engine.setAction(1).ok());
    platform::ReportPreview* preview = engine.previewWindow();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_FALSE(preview->isModal());
    EXPECT_TRUE(preview->isWindow());
    EXPECT_EQ(preview->size(), QSize(600, 400));
    EXPECT_EQ(preview->pos(), QPoint(15, 50));
    EXPECT_EQ(preview->document()->rowCount, 5);
    EXPECT_EQ(preview->pageCount(), 1);
    preview->grab().save(out.filePath(QStringLiteral("preview.png")));
    preview->close();
}

TEST_F(ReportEngineTest, PreviewToolbarPagesZoomsAndSaves)
{
    platform::ReportPreview* preview = previewOfDeposits(400);
    ASSERT_NE(preview, nullptr);
    const int pages = preview->pageCount();
    // With more than three pages, the second page, the last and the one before it are all
    // different, so the moves below can't pass by coincidence.
    ASSERT_GT(pages, 3);

    const struct {
        QAction* action;
        const char* text;
    } actions[] = {{preview->firstPageAction(), "Prima pagina"},
                   {preview->previousPageAction(), "Pagina precedente"},
                   {preview->nextPageAction(), "Pagina successiva"},
                   {preview->lastPageAction(), "Ultima pagina"},
                   {preview->zoomInAction(), "Ingrandisci"},
                   {preview->zoomOutAction(), "Riduci"},
                   {preview->printAction(), "Stampa..."},
                   {preview->savePdfAction(), "Salva PDF..."}};
    for (const auto& a : actions)
        EXPECT_EQ(a.action->text(), QString::fromUtf8(a.text));

    EXPECT_EQ(preview->currentPage(), 1);
    // The actions are enabled according to the page shown: no way back from the first page, no way
    // on from the last.
    EXPECT_FALSE(preview->previousPageAction()->isEnabled());
    preview->nextPageAction()->trigger();
    EXPECT_EQ(preview->currentPage(), 2);
    preview->lastPageAction()->trigger();
    EXPECT_EQ(preview->currentPage(), pages);
    EXPECT_FALSE(preview->nextPageAction()->isEnabled());
    preview->previousPageAction()->trigger();
    EXPECT_EQ(preview->currentPage(), pages - 1);
    preview->firstPageAction()->trigger();
    EXPECT_EQ(preview->currentPage(), 1);

    // The factor on opening is the reference. One step in must exceed it, and two steps out must
    // then end below it, so the second step out has to go past the starting size.
    const double fit = preview->zoomFactor();
    preview->zoomInAction()->trigger();
    EXPECT_GT(preview->zoomFactor(), fit);
    preview->zoomOutAction()->trigger();
    preview->zoomOutAction()->trigger();
    EXPECT_LT(preview->zoomFactor(), fit);

    const QString pdf = out.filePath(QStringLiteral("saved.pdf"));
    ASSERT_TRUE(preview->savePdf(pdf).ok());
    // Replacing %1 fills both places, so this asks for the last page numbered with the count the
    // preview gave: the saved file and the window must agree on the pages.
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Pagina %1 di %1").arg(pages)));
    preview->close();
}

TEST_F(ReportEngineTest, MembersKeepTheirValuesBetweenRuns)
{
    engine.setReportFileName(kDepositsTemplate);
    engine.setSelectionFormula(QStringLiteral("{versamenti.datavers} >=Date(2002,03,07)"));
    ASSERT_TRUE(engine.setAction(1).ok());
    // Rows of 7 March 2002, 10 March 2002 and 15 January 2003 pass the formula; the two earlier
    // ones do not.
    EXPECT_EQ(engine.previewWindow()->document()->rowCount, 3);
    // A second run with nothing set again prints the same.
    ASSERT_TRUE(engine.setAction(1).ok());
    EXPECT_EQ(engine.previewWindow()->document()->rowCount, 3);
    EXPECT_EQ(engine.reportFileName(), kDepositsTemplate);
    EXPECT_EQ(engine.selectionFormula(),
              QStringLiteral("{versamenti.datavers} >=Date(2002,03,07)"));
    EXPECT_EQ(engine.windowWidth(), 600);
    EXPECT_EQ(engine.windowHeight(), 400);
    EXPECT_EQ(engine.windowLeft(), 15);
    EXPECT_EQ(engine.windowTop(), 50);
    EXPECT_EQ(engine.destination(), 0);
    // An empty formula lifts the selection, so the next run shows all five rows again.
    engine.setSelectionFormula(QString());
    ASSERT_TRUE(engine.setAction(1).ok());
    EXPECT_EQ(engine.previewWindow()->document()->rowCount, 5);
    engine.previewWindow()->close();
}

TEST_F(ReportEngineTest, FailedRunsSayWhyAndLeaveThePreviewAsItWas)
{
    // This template can be read but names a ledger file that the test never creates. The next one
    // names a field the table lacks, and the third has an unknown key on its third line, the line
    // number its message must give.
    writeTemplate(
        QStringLiteral("nodata.rpt"),
        QStringLiteral("report = 1\ntitle = x\ndatabase = C:\\Quilvarasto\\manca.mdb\n"
                       "table = versamenti\ncolumn = datavers | Data | 25 | left | date\n"));
    writeTemplate(
        QStringLiteral("nofield.rpt"),
        QStringLiteral("report = 1\ntitle = x\ndatabase = C:\\Quilvarasto\\04827.mdb\n"
                       "table = versamenti\ncolumn = saldo | Saldo | 25 | left | text\n"));
    writeTemplate(QStringLiteral("broken.rpt"),
                  QStringLiteral("report = 1\ntitle = x\nwidth = 3\n"));

    engine.setReportFileName(kDepositsTemplate);
    ASSERT_TRUE(engine.run().ok());
    platform::ReportPreview* preview = engine.previewWindow();
    // Kept to compare by address later: a failed run must leave the very same document in the
    // window, not an equal copy of it.
    const platform::ReportDocument* shown = preview->document();

    // Positions in a formula count from 1. In "{versamenti.datavers} >=Date(,,)" the field with
    // its braces takes 21 characters and " >=Date(" another 8, so the first comma, where a number
    // was expected, is character 30.
    const struct {
        const char* file;
        const char* formula;
        std::int32_t destination;
        const char* message;
    } cases[] = {
        {"c:\\Quilvarasto\\99versamenti.rpt.old", "", 0,
         "Il modello di stampa «c:\\Quilvarasto\\99versamenti.rpt.old» non esiste."},
        {"C:\\Quilvarasto\\broken.rpt", "", 0,
         "Il modello di stampa «C:\\Quilvarasto\\broken.rpt» non si può leggere: riga 3: chiave "
         "«width» sconosciuta."},
        {"C:\\Quilvarasto\\nodata.rpt", "", 0,
         "Il modello di stampa «C:\\Quilvarasto\\nodata.rpt» non si può usare: non trova i dati "
         "(C:\\Quilvarasto\\manca.mdb, tabella versamenti)."},
        {"C:\\Quilvarasto\\nofield.rpt", "", 0,
         "Il modello di stampa «C:\\Quilvarasto\\nofield.rpt» non si può usare: la tabella "
         "versamenti non ha il campo «saldo»."},
        {"c:\\Quilvarasto\\4827versamenti.rpt", "{Prelievi.dataprel} >=Date(2002,03,07)", 0,
         "La formula di selezione «{Prelievi.dataprel} >=Date(2002,03,07)» non è valida: la "
         "tabella «Prelievi» non è quella della stampa (versamenti) (carattere 1)."},
        {"c:\\Quilvarasto\\4827versamenti.rpt", "{versamenti.datavers} >=Date(,,)", 0,
         "La formula di selezione «{versamenti.datavers} >=Date(,,)» non è valida: Date vuole "
         "tre numeri interi (anno, mese, giorno) (carattere 30)."},
        {"c:\\Quilvarasto\\4827versamenti.rpt", "", 2,
         "Destinazione di stampa 2 non prevista: la stampa va soltanto nella finestra di "
         "anteprima (0)."},
        {"", "", 0, "Nessun modello di stampa indicato."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        SCOPED_TRACE(c.formula);
        engine.setReportFileName(QString::fromUtf8(c.file));
        engine.setSelectionFormula(QString::fromUtf8(c.formula));
        // Set on each turn, so that the unsupported destination of one case doesn't carry over
        // into the case after it.
        engine.setDestination(c.destination);
        const auto status = engine.setAction(1);
        ASSERT_FALSE(status.ok());
        // Only the start is compared, so a message may go on with further detail.
        EXPECT_TRUE(status.error().userMessage.startsWith(QString::fromUtf8(c.message)))
            << status.error().userMessage.toStdString();
        // The window, its document and the row count are checked after each failure, so a failing
        // run may not close, replace or empty what the user is looking at.
        EXPECT_EQ(engine.previewWindow(), preview);
        EXPECT_EQ(preview->document(), shown);
        EXPECT_EQ(preview->document()->rowCount, 5);
    }
    preview->close();
}

TEST_F(ReportEngineTest, TotalIsTheExactSumRoundedNotARunningSumThatDriftsBelowAHalfCent)
{
    // Each case replaces the ledger; the total is the decimal sum of the amounts shown rounded
    // half away from zero.
    const struct {
        const char* name;
        // The strings are put into the SQL unquoted. That is how a case can give a number, NULL,
        // or a text by carrying its own quotes.
        QStringList amounts;
        const char* total;
    } cases[] = {
        // 3 x 1.005 + 12.5 - 200 x 0.005 = 14.515; a running sum of doubles gives 14.51499...
        {"HalfCentAfterManyRows",
         QStringList{QStringLiteral("1.005"), QStringLiteral("1.005"), QStringLiteral("1.005"),
                     QStringLiteral("12.5")} +
             QStringList(200, QStringLiteral("-0.005")),
         "14,52"},
        {"NegativeHalfCent",
         {QStringLiteral("-1.005"), QStringLiteral("-1.005"), QStringLiteral("-1.005")},
         "-3,02"},
        {"TenthsAddUpToAWholeEuro", QStringList(10, QStringLiteral("0.1")), "1,00"},
        {"EachRowRoundedWouldGiveMore", QStringList(3, QStringLiteral("0.004")), "0,01"},
        // Amounts without value, and texts left in the amount field, add nothing.
        {"AmountsWithoutValue",
         {QStringLiteral("10.25"), QStringLiteral("NULL"), QStringLiteral("'abc'"),
          QStringLiteral("'inf'"), QStringLiteral("'nan'")},
         "10,25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The seeded rows are deleted in the same transaction, so the total comes from the case's
        // amounts alone.
        QString sql = QStringLiteral("BEGIN; DELETE FROM versamenti;");
        for (const QString& amount : c.amounts)
            sql += QStringLiteral("INSERT INTO versamenti VALUES ('2002-03-07', 'x', %1);")
                       .arg(amount);
        drive.exec(kDepositsFile, sql + QStringLiteral("COMMIT;"));
        auto prepared = platform::prepareReport(kDepositsTemplate, QString(), QDate(2024, 5, 20));
        ASSERT_TRUE(prepared.ok()) << prepared.error().userMessage.toStdString();
        // Rows whose amount adds nothing are still printed and counted: the case with NULL and
        // three texts has 5 rows and the total of one.
        EXPECT_EQ(prepared.value().rowCount, c.amounts.size());
        // Totals are looked up by column, and 2 is the amount, after the date (0) and the
        // description (1).
        EXPECT_EQ(prepared.value().totals.value(2), QString::fromUtf8(c.total));
    }
}

TEST_F(ReportEngineTest, TemplateCannotReadALedgerOutsideDriveC)
{
    // Drive C is a folder inside the test's folder, which holds a ledger of its own outside it.
    const QString inner = drive.file(QStringLiteral("inner"));
    // Drive C now begins one level further down. From inner/Quilvarasto, two steps up and down
    // again into Quilvarasto lead to the fixture's real ledger, so a path that was followed would
    // find rows instead of failing for want of a file.
    ASSERT_TRUE(QDir().mkpath(inner + QStringLiteral("/Quilvarasto")));
    platform::setDriveRoot(QLatin1Char('C'), inner);
    const struct {
        const char* database;
        const char* fault;
    } cases[] = {
        {"C:\\Quilvarasto/../../Quilvarasto/04827.mdb", "contiene «/»"},
        {"C:\\Quilvarasto\\..\\..\\Quilvarasto\\04827.mdb", "risale di cartella con «..»"},
        {"E:\\Quilvarasto\\04827.mdb", "non è sul disco C:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.database);
        QFile file(inner + QStringLiteral("/Quilvarasto/fuori.rpt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral("report = 1\ntitle = x\ndatabase = %1\ntable = versamenti\n"
                                  "column = datavers | Data | 25 | left | date\n")
                       .arg(QString::fromUtf8(c.database))
                       .toUtf8());
        // QFile buffers what is written, so the file is closed before prepareReport opens it.
        file.close();
        auto prepared = platform::prepareReport(QStringLiteral("C:\\Quilvarasto\\fuori.rpt"),
                                                QString(), QDate(2024, 5, 20));
        // The streamed part is evaluated only when the check fails, that is when a document
        // exists, so value() is not asked of a failed result.
        EXPECT_FALSE(prepared.ok()) << prepared.value().rowCount;
        if (!prepared.ok()) {
            EXPECT_TRUE(prepared.error().userMessage.contains(QString::fromUtf8(c.fault)))
                << prepared.error().userMessage.toStdString();
        }
    }
    // Puts drive C back on the fixture's folder, which the test had replaced with the inner one.
    platform::setDriveRoot(QLatin1Char('C'), drive.path());
}

TEST_F(ReportEngineTest, PageRangeOfAPrintDialogPaintsOnlyThosePagesWithTheirNumbers)
{
    QString sql = QStringLiteral("BEGIN;");
    for (int i = 0; i < 300; ++i)
        sql += QStringLiteral("INSERT INTO prelievi VALUES ('2010-01-05', 'Spesa %1', 1);").arg(i);
    drive.exec(kWithdrawalsFile, sql + QStringLiteral("COMMIT;"));
    auto prepared = platform::prepareReport(kWithdrawalsTemplate, QString(), QDate(2024, 5, 20));
    ASSERT_TRUE(prepared.ok()) << prepared.error().userMessage.toStdString();
    const struct {
        int first;
        int last;
        QStringList pages;
    } cases[] = {
        {2, 3, {QStringLiteral("Pagina 2 di 6"), QStringLiteral("Pagina 3 di 6")}},
        {6, 6, {QStringLiteral("Pagina 6 di 6")}},
        {5, 99, {QStringLiteral("Pagina 5 di 6"), QStringLiteral("Pagina 6 di 6")}},
        {1, 0, {}}, // every page
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const QString file = out.filePath(QStringLiteral("range.pdf"));
        {
            // The writer lives in its own block so that its destruction closes the PDF before
            // pdftotext opens it.
            QPdfWriter writer(file);
            platform::setReportPage(&writer);
            auto painted = platform::paintReport(prepared.value(), &writer, c.first, c.last);
            ASSERT_TRUE(painted.ok());
            // The value returned is the page count of the whole report, not of the range painted:
            // pages 2 to 3 still give 6, which is why their feet read "di 6".
            ASSERT_EQ(painted.value(), 6);
        }
        QStringList pages = pdfText(file).split(QChar(0x0C), Qt::SkipEmptyParts);
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        // A last page of 0 means no limit, and that case has an empty list: all 6 pages must be
        // there, and only the first is checked for its number. A last page beyond the end, such as
        // 99, stops at page 6.
        const QStringList expected =
            c.pages.isEmpty() ? QStringList{QStringLiteral("Pagina 1 di 6")} : c.pages;
        ASSERT_EQ(pages.size(), c.pages.isEmpty() ? 6 : c.pages.size());
        for (int p = 0; p < expected.size(); ++p)
            EXPECT_TRUE(pages[p].contains(expected[p])) << pages[p].toStdString();
    }
}

TEST_F(ReportEngineTest, RowsOfOneDateKeepTheOrderTheyWereEnteredIn)
{
    // Rows of 2002-03-07 entered between rows of other dates, and one with no date.
    QString sql = QStringLiteral("BEGIN; DELETE FROM versamenti;");
    for (int i = 0; i < 200; ++i) {
        sql += QStringLiteral("INSERT INTO versamenti VALUES ('2002-03-07', 'Riga %1', 1);").arg(i);
        // True for 29 of the 200 rows. Odd multiples of 7 get the day after and even ones the day
        // before: i = 7 gives 8 March and i = 14 gives 6 March. Sorting thus has to move rows past
        // those of 7 March without disturbing their order.
        if (i % 7 == 0)
            sql += QStringLiteral("INSERT INTO versamenti VALUES ('%1', 'Altra', 1);")
                       .arg(i % 2 ? QStringLiteral("2002-03-08") : QStringLiteral("2002-03-06"));
    }
    sql += QStringLiteral("INSERT INTO versamenti VALUES (NULL, 'Senza data', 1);");
    drive.exec(kDepositsFile, sql + QStringLiteral("COMMIT;"));
    auto prepared = platform::prepareReport(kDepositsTemplate, QString(), QDate(2024, 5, 20));
    ASSERT_TRUE(prepared.ok()) << prepared.error().userMessage.toStdString();
    const platform::ReportDocument& doc = prepared.value();
    int next = 0;
    for (int row = 0; row < doc.rowCount; ++row) {
        // The counter advances only on rows of this day, so each must carry the next number in the
        // order of entry.
        if (doc.cell(row, 0) == QStringLiteral("07/03/2002")) {
            EXPECT_EQ(doc.cell(row, 1), QStringLiteral("Riga %1").arg(next++)) << row;
        }
    }
    // Shows that all 200 rows were met; otherwise a report with none of them would pass the loop.
    EXPECT_EQ(next, 200);
    // The row without a date comes last.
    EXPECT_EQ(doc.cell(doc.rowCount - 1, 1), QStringLiteral("Senza data"));
}

TEST_F(ReportEngineTest, ScrollingThePreviewMovesThePageShownInTheToolbar)
{
    platform::ReportPreview* preview = previewOfDeposits(400);
    ASSERT_NE(preview, nullptr);
    const int pages = preview->pageCount();
    ASSERT_GT(pages, 3);
    auto* view = preview->previewWidget()->findChild<QGraphicsView*>();
    ASSERT_NE(view, nullptr);
    QScrollBar* bar = view->verticalScrollBar();
    // The scroll bar is moved directly, not through the page actions, so the page number must
    // follow the view. Label and actions are read with no event processing in between, so they
    // have to be updated within the call.
    bar->setValue(bar->maximum());
    EXPECT_EQ(preview->currentPage(), pages);
    EXPECT_FALSE(preview->nextPageAction()->isEnabled());
    EXPECT_TRUE(preview->previousPageAction()->isEnabled());
    auto* label = preview->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Pagina %1 di %1").arg(pages));
    bar->setValue(bar->minimum());
    EXPECT_EQ(label->text(), QStringLiteral("Pagina 1 di %1").arg(pages));
    EXPECT_FALSE(preview->previousPageAction()->isEnabled());
    preview->close();
}

} // namespace

namespace
{

// A preview that drew every page on opening, as a recorded preview does, took seconds and held
// every page at a million rows; it draws the pages in view and keeps a few.
TEST_F(ReportEngineTest, PreviewDrawsOnlyThePagesInViewAndBreaksThemAsThePrintDoes)
{
    platform::ReportPreview* preview = previewOfDeposits(3000);
    ASSERT_NE(preview, nullptr);
    const int pages = preview->pageCount();
    ASSERT_GT(pages, 40);
    const QString pdf = out.filePath(QStringLiteral("pages.pdf"));
    ASSERT_TRUE(preview->savePdf(pdf).ok());
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Pagina %1 di %1").arg(pages)));
    // No page is numbered beyond the count of the preview, so the PDF has neither fewer nor more
    // pages than the window shows.
    EXPECT_FALSE(text.contains(QStringLiteral("Pagina %1 di").arg(pages + 1)));

    const platform::ReportPageView* view = preview->previewWidget();
    // Grabbing the widget makes it paint at once, without waiting for the event loop, so the pages
    // drawn can be counted straight after.
    preview->grab();
    EXPECT_GE(view->pagesDrawn(), 1);
    EXPECT_LE(view->pagesDrawn(), 2);
    preview->lastPageAction()->trigger();
    preview->grab();
    preview->grab(); // a page shown again comes from the kept pictures
    // At most two pages drawn on opening and two more at the end, out of more than 40. The
    // repeated grab must not add to them.
    EXPECT_LE(view->pagesDrawn(), 4);
    preview->close();
}

} // namespace
