// A ledger printed to PDF: the template read, the ledger read and sorted by date, the pages laid
// out and written (ReportRender), beside its floor RawPdf: the same number of text lines, page by
// page, drawn with QPainter into QPdfWriter and nothing else. ReportPrepare is the part before the
// layout; ReportPrint paints the report on a printer (its PDF output, as a print to a file);
// ReportPreviewWindow opens the preview window and shows its first page, the ledger read from
// its file; ReportPreviewFirstPage does the same from the rows a window shows (held while the
// file has not changed), ReportPreviewCounted up to the count of the pages; ReportPreviewPage
// draws one more page there. SaveWholeReport saves the whole report as the preview's "Salva PDF"
// does, on its worker with the event loop turning, beside its floor RawPdfDirect: the same text,
// page by page, deflated by zlib and written into a minimal PDF. Each case reports its own peak
// resident memory as peak_MB.
#include "application.h"
#include "ledgerfixture.h"
#include "peakmemory.h"
#include "platform/controls/messagebox.h"
#include "platform/core/programpath.h"
#include "platform/data/datasource.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportjob.h"
#include "platform/report/reportlayout.h"
#include "platform/report/reportpreview.h"
#include "printing/templatefiles.h"
#include "rowcost.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <zlib.h>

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

// As many lines per page as the report puts there (its pages hold rows of one line each); 0 when
// the report cannot be made.
int reportLinesPerPage(benchmark::State& state)
{
    auto document = prepared(1000);
    if (!document.ok()) {
        state.SkipWithError(document.error().detail.toStdString().c_str());
        return 0;
    }
    QTemporaryDir out;
    QPdfWriter writer(out.filePath(QStringLiteral("probe.pdf")));
    writer.setResolution(600);
    platform::setReportPage(&writer);
    const platform::ReportLayout layout(document.value(), &writer);
    return std::max(1, int(std::ceil(1000.0 / layout.pageCount())));
}

// Lines as long as a row's three cells; a page's worth, drawn again on every page.
QStringList floorLines(int linesPerPage)
{
    QStringList lines;
    for (int i = 0; i < linesPerPage; ++i)
        lines << QStringLiteral("%1/03/2004   Movimento di prova numero %2   %3,%4")
                     .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                     .arg(i)
                     .arg(100 + i * 37)
                     .arg(i % 100, 2, 10, QLatin1Char('0'));
    return lines;
}

void RawPdf(benchmark::State& state)
{
    bench::ensureApplication();
    const int rows = int(state.range(0));
    const int linesPerPage = reportLinesPerPage(state);
    if (linesPerPage == 0)
        return;
    const QStringList lines = floorLines(linesPerPage);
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

// The least a PDF of the report's pages costs: each page's text (the report's rows in print
// order, a page's worth at a time, each row a string of its cells in a standard font that is not
// embedded, made before the clock starts) deflated by zlib at its default level in one call and
// written in one call, the page's object beside it; the catalog, the page tree and the
// cross-reference table at the end. Nothing is measured or laid out.
void RawPdfDirect(benchmark::State& state)
{
    bench::ensureApplication();
    const int rows = int(state.range(0));
    const int linesPerPage = reportLinesPerPage(state);
    if (linesPerPage == 0)
        return;
    std::vector<std::string> texts;
    {
        auto document = prepared(rows);
        if (!document.ok()) {
            state.SkipWithError(document.error().detail.toStdString().c_str());
            return;
        }
        const platform::ReportDocument& doc = document.value();
        std::string page;
        for (int row = 0; row < doc.rowCount; ++row) {
            if (row % linesPerPage == 0)
                page = "BT /F1 9 Tf 10.5 TL 42.5 800 Td\n";
            QString line;
            for (int c = 0; c < int(doc.columns.size()); ++c)
                line += (c > 0 ? QStringLiteral("   ") : QString()) + doc.cell(row, c);
            page.append("(").append(line.toLatin1().toStdString()).append(") Tj T*\n");
            if (row % linesPerPage == linesPerPage - 1 || row == doc.rowCount - 1)
                texts.push_back(page + "ET\n");
        }
    }
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("direct.pdf"));
    std::vector<unsigned char> packed(compressBound(uLong(texts.front().size() * 2)));
    bench::resetPeakResident();
    for (auto _ : state) {
        std::FILE* file = std::fopen(QFile::encodeName(pdf).constData(), "wb");
        std::vector<long> offsets;
        long at = 0;
        const auto put = [&](const std::string& bytes) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            at += long(bytes.size());
        };
        put("%PDF-1.4\n");
        offsets.push_back(at);
        put("1 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>\nendobj\n");
        std::string kids;
        const int pages = int(texts.size());
        for (int p = 0; p < pages; ++p) {
            const std::string& page = texts[std::size_t(p)];
            uLongf size = uLongf(packed.size());
            compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(page.data()),
                      uLong(page.size()), Z_DEFAULT_COMPRESSION);
            const int content = 4 + 2 * p;
            std::string chunk = std::to_string(content) + " 0 obj\n<< /Length " +
                                std::to_string(size) + " /Filter /FlateDecode >>\nstream\n";
            chunk.append(reinterpret_cast<const char*>(packed.data()), size);
            chunk += "\nendstream\nendobj\n";
            offsets.push_back(at);
            const long pageAt = at + long(chunk.size());
            chunk += std::to_string(content + 1) +
                     " 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources "
                     "<< /Font << /F1 1 0 R >> >> /Contents " +
                     std::to_string(content) + " 0 R >>\nendobj\n";
            offsets.push_back(pageAt);
            kids += std::to_string(content + 1) + " 0 R ";
            put(chunk);
        }
        offsets.insert(offsets.begin() + 1, at);
        put("2 0 obj\n<< /Type /Pages /Count " + std::to_string(pages) + " /Kids [" + kids +
            "] >>\nendobj\n");
        offsets.insert(offsets.begin() + 2, at);
        put("3 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
        std::string xref =
            "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
        for (const long offset : offsets) {
            char entry[24];
            std::snprintf(entry, sizeof entry, "%010ld 00000 n \n", offset);
            xref += entry;
        }
        put(xref + "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
            " /Root 3 0 R >>\nstartxref\n" + std::to_string(at) + "\n%%EOF\n");
        std::fclose(file);
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["pdf_MB"] = double(QFileInfo(pdf).size()) / (1024.0 * 1024.0);
    reportPeak(state);
}
BENCHMARK(RawPdfDirect)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// "Salva PDF" of the whole report from the open preview: the report as the print buttons show
// it from the window's rows (held, outside the clock), written on the preview's worker while
// the event loop turns, up to the file in place. BENCH_KEEP_PDF names a file to copy it to.
void SaveWholeReport(benchmark::State& state)
{
    bench::ensureApplication();
    const int rows = int(state.range(0));
    const QString file = bench::ledgerFile(rows, bench::LedgerDates::Spread);
    platform::DataSource shown;
    shown.setDatabaseName(file);
    shown.setRecordSource(QStringLiteral("versamenti"));
    platform::ReportEngine engine;
    engine.setReportFileName(templateFor(file));
    engine.setPrintDate(QDate(2024, 1, 1));
    engine.setHeldSources([&] { return std::vector<const platform::DataSource*>{&shown}; });
    if (const auto status =
            shown.refresh().ok() ? engine.run() : platform::Status(platform::Error{{}, {}});
        !status.ok()) {
        state.SkipWithError("the report could not be opened");
        return;
    }
    platform::ReportPreview* preview = engine.previewWindow();
    // A failed save says so on the console instead of waiting on a message box.
    platform::setMessageHook([](const QString& text, const QString&) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("saved.pdf"));
    bench::resetPeakResident();
    for (auto _ : state) {
        if (!preview->startSavingPdf(pdf)) {
            state.SkipWithError("the save did not start");
            return;
        }
        // The event loop turns as the window's does, waking for the job's end.
        QEventLoop loop;
        QObject::connect(preview->job(), &platform::ReportJob::finished, &loop, &QEventLoop::quit);
        if (!preview->job()->isFinished())
            loop.exec();
        if (!preview->job()->result().ok()) {
            platform::setMessageHook({});
            state.SkipWithError(preview->job()->result().error().detail.toStdString().c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["pages"] =
        preview->job()->progress().pages(); // the file's, not the preview's count so far
    state.counters["pdf_MB"] = double(QFileInfo(pdf).size()) / (1024.0 * 1024.0);
    if (const QString keep = qEnvironmentVariable("BENCH_KEEP_PDF"); !keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(pdf, keep);
    }
    platform::setMessageHook({});
    reportPeak(state);
    preview->close();
}
BENCHMARK(SaveWholeReport)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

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
    // What the open preview holds beyond the rows the window holds: resident memory after the
    // first iteration's first page, less before it.
    double growth = -1;
    const double residentBefore = bench::residentMegabytes();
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
        if (growth < 0)
            growth = bench::residentMegabytes() - residentBefore;
    }
    state.SetItemsProcessed(state.iterations() * rows);
    bench::setRowsPerIteration(state, rows);
    state.counters["pages"] = pages;
    state.counters["pages_drawn"] = drawn;
    state.counters["rss_growth_MB"] = growth;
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
