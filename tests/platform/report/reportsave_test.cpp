// The whole report saved as PDF on the preview's worker: the window goes on answering, "Annulla"
// leaves nothing behind, the file holds the rows as they were when the save began (read for the
// report, or the window's own rows edited meanwhile); and the quick
// cell texts the pages are drawn from are the document's own.

#include "platform/core/programpath.h"
#include "platform/data/datasource.h"
#include "platform/data/recordsource.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportjob.h"
#include "platform/report/reportlayout.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprogress.h"
#include "printing/templatefiles.h"
#include "reportcells_p.h"
#include "support/driveroot.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace
{

const QString kDepositsTemplate = QStringLiteral("c:\\Quilvarasto\\4827versamenti.rpt");
const QString kDepositsFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");

QString pdfText(const QString& file)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), file, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(120000));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Turns the event loop until done() or the time is up; whether done() came true.
template <typename Done> bool waitFor(Done done, int ms = 120000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return done();
}

class ReportSaveTest : public testing::Test
{
protected:
    void SetUp() override
    {
        drive.createAccounts();
        ASSERT_TRUE(printing::writeMissingTemplates(nullptr).ok());
        engine.setPrintDate(QDate(2024, 5, 20));
        engine.setReportFileName(kDepositsTemplate);
    }

    // A ledger long enough that its save lasts well beyond a turn of the event loop.
    void fillLedger(int rows)
    {
        QString sql = QStringLiteral("BEGIN;");
        for (int i = 0; i < rows; ++i)
            sql += QStringLiteral("INSERT INTO versamenti VALUES ('2011-02-%1', 'Riga %2', %3);")
                       .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                       .arg(i)
                       .arg(i % 1000 + 0.25);
        drive.exec(kDepositsFile, sql + QStringLiteral("COMMIT;"));
    }

    platform::ReportPreview* openPreview()
    {
        const auto ran = engine.run();
        EXPECT_TRUE(ran.ok()) << ran.error().userMessage.toStdString();
        return engine.previewWindow();
    }

    testsupport::DriveRoot drive;
    QTemporaryDir out;
    platform::ReportEngine engine;
};

TEST_F(ReportSaveTest, TheWindowAnswersWhileTheWholeReportIsSavedWithTheRowsAsTheyWere)
{
    fillLedger(60000);
    platform::ReportPreview* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    const int rows = preview->document()->rowCount;
    // Another window of the program, typed into while the save runs.
    QLineEdit other;
    other.show();
    const QString pdf = out.filePath(QStringLiteral("intero.pdf"));
    ASSERT_TRUE(preview->startSavingPdf(pdf));
    platform::ReportJob* job = preview->job();
    ASSERT_FALSE(preview->startSavingPdf(pdf)) << "a second save while the first runs";
    bool typedDuringSave = false;
    QTimer::singleShot(0, &other, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&other, &press);
    });
    QTimer::singleShot(10, &other, [&] { typedDuringSave = !job->isFinished(); });
    // A report run again meanwhile, over rows written since: the preview shows it, the file
    // keeps the rows of the report the save began with.
    QTimer::singleShot(20, preview, [&] {
        drive.exec(kDepositsFile,
                   QStringLiteral("INSERT INTO versamenti VALUES ('2011-03-01', 'Dopo', 1);"));
        ASSERT_TRUE(engine.run().ok());
    });
    ASSERT_TRUE(waitFor([&] { return job->isFinished(); }));
    ASSERT_TRUE(job->result().ok()) << job->result().error().detail.toStdString();
    EXPECT_EQ(other.text(), QStringLiteral("a"));
    EXPECT_TRUE(typedDuringSave) << "the key was handled only after the save";
    EXPECT_EQ(preview->document()->rowCount, rows + 1);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Totale: %1 movimenti").arg(rows)));
    EXPECT_FALSE(text.contains(QStringLiteral("Dopo")));
    EXPECT_EQ(job->dialog(), nullptr) << "the dialog goes with the save";
    preview->close();
}

// A closed preview lets its report go (at a million rows it would hold a ledger the window may
// since have left); a save under way when it closes still writes the whole report.
TEST_F(ReportSaveTest, AClosedPreviewLetsItsReportGoAndASaveUnderWayStillEnds)
{
    fillLedger(30000);
    platform::ReportPreview* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    const int rows = preview->document()->rowCount;
    const QString pdf = out.filePath(QStringLiteral("chiuso.pdf"));
    ASSERT_TRUE(preview->startSavingPdf(pdf));
    platform::ReportJob* job = preview->job();
    preview->close();
    EXPECT_EQ(preview->document(), nullptr);
    EXPECT_FALSE(preview->savePdfAction()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return job->isFinished(); }));
    ASSERT_TRUE(job->result().ok()) << job->result().error().detail.toStdString();
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Totale: %1 movimenti").arg(rows)));
    // The next report opens it again with its rows.
    ASSERT_NE(openPreview(), nullptr);
    EXPECT_EQ(preview->document()->rowCount, rows);
    preview->close();
}

// The report made from the rows the window shows shares them: the window edits, deletes, adds
// and sorts them while the worker saves, and neither the file nor the preview sees any of it.
TEST_F(ReportSaveTest, TheSaveFromTheWindowsRowsKeepsThemAsTheyWereWhileTheWindowEditsThem)
{
    fillLedger(60000);
    platform::DataSource shown;
    shown.setDatabaseName(kDepositsFile);
    shown.setRecordSource(QStringLiteral("versamenti"));
    ASSERT_TRUE(shown.refresh().ok());
    engine.setHeldSources([&] { return std::vector<const platform::DataSource*>{&shown}; });
    platform::ReportPreview* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    const platform::ReportDocument* document = preview->document();
    ASSERT_TRUE(document->fromHeldRows);
    const int rows = document->rowCount;
    QStringList firstRows;
    for (int row = 0; row < 50; ++row)
        firstRows << document->cell(row, 1);
    const QString pdf = out.filePath(QStringLiteral("dalla finestra.pdf"));
    ASSERT_TRUE(preview->startSavingPdf(pdf));
    platform::ReportJob* job = preview->job();
    bool editedDuringSave = false;
    QTimer::singleShot(0, preview, [&] {
        platform::RecordSet& set = *shown.recordset();
        const QDate day(2011, 3, 1);
        for (int row = 0; row < 20; ++row)
            ASSERT_TRUE(set.updateRecord(row, {day, QStringLiteral("Cambiata"), 5.0}).ok());
        std::vector<int> gone;
        for (int row = 20; row < 40000; row += 2)
            gone.push_back(row);
        ASSERT_TRUE(set.deleteRecords(gone).ok());
        ASSERT_TRUE(set.addRecord({day, QStringLiteral("Aggiunta"), 1.0}).ok());
        ASSERT_TRUE(shown
                        .reorder(platform::RecordSourceQuery{QStringLiteral("versamenti"),
                                                             QStringLiteral("causalevers"), true})
                        .ok());
        editedDuringSave = !job->isFinished();
    });
    ASSERT_TRUE(waitFor([&] { return job->isFinished(); }));
    ASSERT_TRUE(job->result().ok()) << job->result().error().detail.toStdString();
    EXPECT_TRUE(editedDuringSave) << "the edits came after the save";
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Totale: %1 movimenti").arg(rows)));
    EXPECT_FALSE(text.contains(QStringLiteral("Cambiata")));
    EXPECT_FALSE(text.contains(QStringLiteral("Aggiunta")));
    EXPECT_TRUE(text.contains(QStringLiteral("Riga 22 ")));
    // The preview's document too is the one it opened with.
    EXPECT_EQ(preview->document(), document);
    EXPECT_EQ(document->rowCount, rows);
    for (int row = 0; row < 50; ++row)
        EXPECT_EQ(document->cell(row, 1), firstRows[row]) << row;
    preview->close();
}

struct CancelCase {
    const char* name;
    bool fileBefore;
};

class ReportSaveCancelTest : public ReportSaveTest, public testing::WithParamInterface<CancelCase>
{
};

const CancelCase kCancelCases[] = {{"NoFileBefore", false}, {"FileBefore", true}};

TEST_P(ReportSaveCancelTest, AnnullaLeavesNoFileAndWhatWasThereAsItWas)
{
    fillLedger(60000);
    platform::ReportPreview* preview = openPreview();
    ASSERT_NE(preview, nullptr);
    const QString pdf = out.filePath(QStringLiteral("annullato.pdf"));
    if (GetParam().fileBefore) {
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("il file di prima");
    }
    ASSERT_TRUE(preview->startSavingPdf(pdf));
    platform::ReportJob* job = preview->job();
    // Asked while the pages are still being found: the save stops before its first page.
    job->cancel();
    ASSERT_TRUE(waitFor([&] { return job->isFinished(); }));
    EXPECT_TRUE(job->wasCancelled());
    EXPECT_FALSE(job->result().ok());
    const QStringList left = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
    if (GetParam().fileBefore) {
        EXPECT_EQ(left, QStringList{QStringLiteral("annullato.pdf")});
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("il file di prima"));
    } else {
        EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
    }
    preview->close();
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportSaveCancelTest, testing::ValuesIn(kCancelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A stop asked for from another thread in the middle of the pages: nothing at the path, no
// temporary beside it.
TEST_F(ReportSaveTest, AStopBetweenPagesLeavesNothing)
{
    fillLedger(60000);
    auto prepared = platform::prepareReport(kDepositsTemplate, QString(), QDate(2024, 5, 20));
    ASSERT_TRUE(prepared.ok());
    platform::PageProgress progress;
    std::thread watcher([&] {
        while (progress.done() < 3)
            std::this_thread::yield();
        progress.cancel();
    });
    const QString pdf = out.filePath(QStringLiteral("fermato.pdf"));
    const auto written = platform::writeReportPdf(prepared.value(), pdf, &progress);
    watcher.join();
    EXPECT_FALSE(written.ok());
    EXPECT_GE(progress.done(), 3);
    EXPECT_LT(progress.done(), progress.pages());
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A print stopped between pages sends nothing: to a file, what was at its path stays.
TEST_F(ReportSaveTest, APrintStoppedBetweenPagesIsNotSent)
{
    fillLedger(20000);
    auto prepared = platform::prepareReport(kDepositsTemplate, QString(), QDate(2024, 5, 20));
    ASSERT_TRUE(prepared.ok());
    const QString file = out.filePath(QStringLiteral("stampa.pdf"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("la stampa di prima");
    }
    platform::PageProgress progress;
    platform::Result<int> printed = 0;
    std::thread printing([&] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        platform::setReportPage(&printer);
        printed = platform::printReport(prepared.value(), printer, 1, 0, &progress);
    });
    while (progress.done() < 3)
        std::this_thread::yield();
    progress.cancel();
    printing.join();
    EXPECT_FALSE(printed.ok());
    EXPECT_LT(progress.done(), progress.pages());
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("stampa.pdf")});
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("la stampa di prima"));
}

// The report's own writer takes what a ledger holds in the Windows Latin encoding: parentheses
// and backslashes (its strings' own marks), accents, the euro sign; a text beyond it goes through
// the toolkit's engine, and reads back as well.
TEST_F(ReportSaveTest, TextsReadBackAsTheyStandWhicheverWriterTakesThem)
{
    const struct {
        const char* name;
        const char* text;
        bool ownWriter;
    } cases[] = {
        {"marks", "Rimborso (spese) \\ fine ((", true},
        {"accents", "Caffè, però € 5 – «sì»", true},
        {"beyond", "Stella ★ cometa", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drive.exec(kDepositsFile,
                   QStringLiteral("DELETE FROM versamenti; INSERT INTO versamenti VALUES "
                                  "('2002-04-01', '%1', 12.5);")
                       .arg(QString::fromUtf8(c.text)));
        auto prepared = platform::prepareReport(kDepositsTemplate, QString(), QDate(2024, 5, 20));
        ASSERT_TRUE(prepared.ok());
        const QString pdf = out.filePath(QStringLiteral("%1.pdf").arg(QLatin1String(c.name)));
        ASSERT_TRUE(platform::writeReportPdf(prepared.value(), pdf).ok());
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().contains("/WinAnsiEncoding"), c.ownWriter);
        const QString text = pdfText(pdf);
        for (const QString& word : QString::fromUtf8(c.text).split(QLatin1Char(' ')))
            EXPECT_TRUE(text.contains(word)) << word.toStdString() << " in\n" << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("12,50")));
        EXPECT_TRUE(text.contains(QStringLiteral("Totale: 1 movimento")));
    }
}

// The dialog of a job: shown once it lasts, counting "pagina N di M", and its "Annulla" asks the
// work to stop; the dialog goes when the work returns.
TEST(ReportJobTest, TheDialogCountsThePagesAndAnnullaStopsTheWork)
{
    QWidget window;
    window.show();
    platform::ReportJob job(&window, QStringLiteral("Salvataggio del PDF"),
                            [](platform::PageProgress& progress) -> platform::Status {
                                progress.setPages(5);
                                progress.setDone(1);
                                while (!progress.cancelled())
                                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                return platform::Error{QStringLiteral("Salvataggio annullato."),
                                                       QStringLiteral("cancelled")};
                            });
    ASSERT_TRUE(waitFor([&] { return job.dialog() && job.dialog()->isVisible(); }, 10000));
    QProgressDialog* dialog = job.dialog();
    EXPECT_TRUE(dialog->isModal());
    EXPECT_TRUE(waitFor(
        [&] { return dialog->labelText() == QStringLiteral("Salvataggio del PDF: pagina 2 di 5"); },
        2000))
        << dialog->labelText().toStdString();
    auto* annulla = dialog->findChild<QPushButton*>();
    ASSERT_NE(annulla, nullptr);
    EXPECT_EQ(annulla->text(), QStringLiteral("Annulla"));
    annulla->click();
    ASSERT_TRUE(waitFor([&] { return job.isFinished(); }, 10000));
    EXPECT_TRUE(job.wasCancelled());
    EXPECT_EQ(job.dialog(), nullptr);
}

// The pages are drawn from CellTexts; its dates and amounts must read as the document's cells,
// rounding and grouping included, for every pattern a template may give.
TEST(CellTextsTest, CellsReadAsTheDocumentsOwn)
{
    platform::ReportDocument doc;
    const QStringList patterns = {QStringLiteral("#,##0.00"), QStringLiteral("0.00"),
                                  QStringLiteral("#,##0"), QStringLiteral("0.000"),
                                  QStringLiteral("")};
    doc.columns.push_back(
        {QStringLiteral("Data"), 20, Qt::AlignLeft, false, platform::ColumnFormat::Date, {}});
    for (const QString& pattern : patterns)
        doc.columns.push_back({QStringLiteral("Importo"), 20, Qt::AlignRight, false,
                               platform::ColumnFormat::Number, pattern});
    doc.values.resize(std::size_t(doc.columns.size()));
    std::mt19937_64 random(42);
    std::vector<double> numbers = {0.0,   -0.0,    0.005, 0.015, 0.125,      1.005,
                                   2.675, 1e-9,    -1e-9, 1e15,  123456.785, -999.995,
                                   1e300, -5e-324, 0.5,   -0.5,  99.995,     1234567.891};
    for (int i = 0; i < 20000; ++i) {
        const double cents = double(std::int64_t(random() % 200000000) - 100000000);
        numbers.push_back(i % 2 ? cents / 100 : cents / 1000 + double(random() % 7) / 3);
    }
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        doc.values[0].appendDate(2451545 + std::int32_t(i % 4000) - 2000);
        for (std::size_t c = 1; c < doc.values.size(); ++c) {
            if (i % 101 == 0)
                doc.values[c].appendText(QStringView(u"abc"));
            else if (i % 103 == 0)
                doc.values[c].appendNull();
            else
                doc.values[c].appendNumber(numbers[i]);
        }
        doc.order.push_back(int(numbers.size() - 1 - i));
    }
    doc.rowCount = int(numbers.size());
    platform::CellTexts texts(doc);
    for (int c = 1; c < 5; ++c)
        EXPECT_TRUE(texts.quickNumbers(c)) << patterns[c - 1].toStdString();
    for (int row = 0; row < doc.rowCount; ++row) {
        for (int c = 0; c < int(doc.columns.size()); ++c)
            ASSERT_EQ(texts.cell(row, c), doc.cell(row, c))
                << "row " << row << " column " << c << " value " << numbers[std::size_t(row)];
    }
}

} // namespace
