// A ledger printed to PDF: the template read, the ledger read and sorted by date, the pages laid
// out and written (ReportRender), beside its floor RawPdf: the same number of text lines, page by
// page, drawn with QPainter into QPdfWriter and nothing else. ReportPrepare is the part before the
// layout; ReportPrint paints the report on a printer (its PDF output, as a print to a file);
// ReportPreviewWindow opens the preview window and shows its first page, the ledger read from
// its file; ReportPreviewFirstPage does the same from the rows a window shows (held while the
// file has not changed), ReportPreviewCounted up to the count of the pages; ReportPreviewPage
// draws one more page there. Each case reports its own peak resident memory as peak_MB.
#include "application.h"
#include "ledgerfixture.h"
#include "peakmemory.h"
#include "platform/core/programpath.h"
#include "platform/data/datasource.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportlayout.h"
#include "platform/report/reportpreview.h"
#include "printing/templatefiles.h"
#include "rowcost.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

namespace
{

// A deposits template over the benchmark's ledger file, written beside it; its program path.
QString templateFor(const QString& ledger)
{
    platform::ReportTemplate content = printing::standardTemplates().front().content;
    content.database = ledger;
    const qsizetype slash = ledger.lastIndexOf(QLatin1Char('\\'));
    const QString path = ledger.left(slash + 1) + QStringLiteral("bench%1.rpt").arg(qHash(ledger));
    QFile file(platform::hostPath(path));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(platform::reportTemplateText(content).toUtf8());
    return path;
}

void reportPeak(benchmark::State& state)
{
    state.counters["peak_MB"] = bench::peakResidentSinceResetMegabytes();
}

platform::Result<platform::ReportDocument> prepared(int rows)
{
    return platform::prepareReport(templateFor(bench::ledgerFile(rows)), QString(),
                                   QDate(2024, 1, 1));
}

void RawPdf(benchmark::State& state)
{
    bench::ensureApplication();
    const int rows = int(state.range(0));
    // As many lines per page as the report puts there (its pages hold rows of one line each).
    int linesPerPage = 1;
    {
        auto document = prepared(1000);
        if (!document.ok()) {
            state.SkipWithError(document.error().detail.toStdString().c_str());
            return;
        }
        QTemporaryDir out;
        QPdfWriter writer(out.filePath(QStringLiteral("probe.pdf")));
        writer.setResolution(600);
        platform::setReportPage(&writer);
        const platform::ReportLayout layout(document.value(), &writer);
        linesPerPage = std::max(1, int(std::ceil(1000.0 / layout.pageCount())));
    }
    // Lines as long as a row's three cells; a page's worth, drawn again on every page.
    QStringList lines;
    for (int i = 0; i < linesPerPage; ++i)
        lines << QStringLiteral("%1/03/2004   Movimento di prova numero %2   %3,%4")
                     .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                     .arg(i)
                     .arg(100 + i * 37)
                     .arg(i % 100, 2, 10, QLatin1Char('0'));
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("raw.pdf"));
    bench::resetPeakResident();
    for (auto _ : state) {
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        platform::setReportPage(&writer);
        QPainter painter(&writer);
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(9);
        painter.setFont(font);
        const double spacing = painter.fontMetrics().lineSpacing();
        const double ascent = painter.fontMetrics().ascent();
        for (int drawn = 0; drawn < rows;) {
            if (drawn > 0)
                writer.newPage();
            for (int l = 0; l < linesPerPage && drawn < rows; ++l, ++drawn)
                painter.drawText(QPointF(0, ascent + l * spacing), lines[l]);
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["pdf_MB"] = double(QFileInfo(pdf).size()) / (1024.0 * 1024.0);
    reportPeak(state);
}
BENCHMARK(RawPdf)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void ReportRender(benchmark::State& state)
{
    bench::ensureApplication();
    const int rows = int(state.range(0));
    platform::ReportEngine engine;
    engine.setReportFileName(templateFor(bench::ledgerFile(rows)));
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("report.pdf"));
    bench::resetPeakResident();
    for (auto _ : state) {
        const auto status = engine.renderToPdf(pdf);
        if (!status.ok()) {
            state.SkipWithError(status.error().detail.toStdString().c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["pdf_MB"] = double(QFileInfo(pdf).size()) / (1024.0 * 1024.0);
    reportPeak(state);
}
BENCHMARK(ReportRender)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void ReportPrepare(benchmark::State& state)
{
    bench::ensureApplication();
    const int rows = int(state.range(0));
    const QString path = templateFor(bench::ledgerFile(rows));
    bench::resetPeakResident();
    for (auto _ : state) {
        auto document = platform::prepareReport(path, QString(), QDate(2024, 1, 1));
        if (!document.ok()) {
            state.SkipWithError(document.error().detail.toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(document.value().rowCount);
    }
    state.SetItemsProcessed(state.iterations() * rows);
    reportPeak(state);
}
BENCHMARK(ReportPrepare)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The report printed: read, laid out and painted on a printer whose output is a PDF file, as the
// print dialog's print to a file does.
void ReportPrint(benchmark::State& state)
{
    bench::ensureApplication();
    const int rows = int(state.range(0));
    const QString path = templateFor(bench::ledgerFile(rows));
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("printed.pdf"));
    bench::resetPeakResident();
    for (auto _ : state) {
        auto document = platform::prepareReport(path, QString(), QDate(2024, 1, 1));
        if (!document.ok()) {
            state.SkipWithError(document.error().detail.toStdString().c_str());
            return;
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        platform::setReportPage(&printer);
        const auto painted = platform::paintReport(document.value(), &printer);
        if (!painted.ok()) {
            state.SkipWithError(painted.error().detail.toStdString().c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
    reportPeak(state);
}
BENCHMARK(ReportPrint)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// How a preview case opens its report: the rows read from the ledger file, or held in a data
// source as a window holds the ledger it shows (read once, outside the clock); the dates in the
// order of the rows (a ledger entered day by day: no sort) or spread at random (sorted on the
// day); up to the first page on screen, or on until every page is found, the event loop turning as
// the window's would.
struct PreviewRun {
    bool held = false;
    bench::LedgerDates dates = bench::LedgerDates::Spread;
    bool counted = false;
};

void openPreview(benchmark::State& state, const PreviewRun& run)
{
    bench::ensureApplication();
    const int rows = int(state.range(0));
    const QString file = bench::ledgerFile(rows, run.dates);
    platform::DataSource shown;
    shown.setDatabaseName(file);
    shown.setRecordSource(QStringLiteral("versamenti"));
    if (const auto read = run.held ? shown.refresh() : platform::Status(); !read.ok()) {
        state.SkipWithError(read.error().detail.toStdString().c_str());
        return;
    }
    platform::ReportEngine engine;
    engine.setReportFileName(templateFor(file));
    engine.setPrintDate(QDate(2024, 1, 1));
    if (run.held)
        engine.setHeldSources([&] { return std::vector<const platform::DataSource*>{&shown}; });
    int pages = 0;
    int drawn = 0;
    bench::resetPeakResident();
    for (auto _ : state) {
        const auto status = engine.run();
        if (!status.ok()) {
            state.SkipWithError(status.error().detail.toStdString().c_str());
            return;
        }
        platform::ReportPreview* preview = engine.previewWindow();
        benchmark::DoNotOptimize(preview->grab());
        while (run.counted && !preview->pagesCounted())
            QCoreApplication::processEvents();
        pages = preview->pageCount();
        drawn = preview->previewWidget()->pagesDrawn();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    bench::setRowsPerIteration(state, rows);
    state.counters["pages"] = pages;
    state.counters["pages_drawn"] = drawn;
    reportPeak(state);
    engine.previewWindow()->close();
}

// The preview window opened as the print buttons open it without a window's rows, up to its
// first page on screen: the ledger read, the first pages found, the window shown and painted.
void ReportPreviewWindow(benchmark::State& state)
{
    openPreview(state, PreviewRun{});
}
BENCHMARK(ReportPreviewWindow)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

void ReportPreviewFirstPage(benchmark::State& state)
{
    openPreview(state, PreviewRun{true, bench::LedgerDates::InOrder, false});
}
BENCHMARK(ReportPreviewFirstPage)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void ReportPreviewFirstPageSpread(benchmark::State& state)
{
    openPreview(state, PreviewRun{true, bench::LedgerDates::Spread, false});
}
BENCHMARK(ReportPreviewFirstPageSpread)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

void ReportPreviewCounted(benchmark::State& state)
{
    openPreview(state, PreviewRun{true, bench::LedgerDates::InOrder, true});
}
BENCHMARK(ReportPreviewCounted)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// One page of the open preview drawn and shown: a page not drawn before, brought into view.
void ReportPreviewPage(benchmark::State& state)
{
    bench::ensureApplication();
    const int rows = int(state.range(0));
    platform::ReportEngine engine;
    engine.setReportFileName(templateFor(bench::ledgerFile(rows)));
    engine.setPrintDate(QDate(2024, 1, 1));
    if (const auto status = engine.run(); !status.ok()) {
        state.SkipWithError(status.error().detail.toStdString().c_str());
        return;
    }
    platform::ReportPreview* preview = engine.previewWindow();
    benchmark::DoNotOptimize(preview->grab());
    int page = 1;
    for (auto _ : state) {
        page = page + 7 > preview->pageCount() ? 1 : page + 7;
        preview->setCurrentPage(page);
        benchmark::DoNotOptimize(preview->grab());
    }
    state.SetItemsProcessed(state.iterations());
    preview->close();
}
BENCHMARK(ReportPreviewPage)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace
