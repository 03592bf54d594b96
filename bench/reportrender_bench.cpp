// A ledger printed to PDF: the template read, the ledger read and sorted by date, every cell
// formatted, the pages laid out and written. ReportPrepare is the part before the layout;
// ReportPreviewWindow lays the same report out for the preview window.
#include "application.h"
#include "ledgerfixture.h"
#include "platform/core/programpath.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportlayout.h"
#include "platform/report/reportpreview.h"
#include "printing/templatefiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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

void ReportRender(benchmark::State& state)
{
    bench::ensureApplication();
    const int rows = int(state.range(0));
    platform::ReportEngine engine;
    engine.setReportFileName(templateFor(bench::ledgerFile(rows)));
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("report.pdf"));
    for (auto _ : state) {
        const auto status = engine.renderToPdf(pdf);
        if (!status.ok()) {
            state.SkipWithError(status.error().detail.toStdString().c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["pdf_MB"] = double(QFileInfo(pdf).size()) / (1024.0 * 1024.0);
}
BENCHMARK(ReportRender)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void ReportPrepare(benchmark::State& state)
{
    bench::ensureApplication();
    const int rows = int(state.range(0));
    const QString path = templateFor(bench::ledgerFile(rows));
    for (auto _ : state) {
        auto document = platform::prepareReport(path, QString(), QDate(2024, 1, 1));
        if (!document.ok()) {
            state.SkipWithError(document.error().detail.toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(document.value().rowCount);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(ReportPrepare)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The same report shown in the preview window: every page laid out and recorded for display.
void ReportPreviewWindow(benchmark::State& state)
{
    bench::ensureApplication();
    const int rows = int(state.range(0));
    auto document =
        platform::prepareReport(templateFor(bench::ledgerFile(rows)), QString(), QDate(2024, 1, 1));
    if (!document.ok()) {
        state.SkipWithError(document.error().detail.toStdString().c_str());
        return;
    }
    auto shared = std::make_shared<const platform::ReportDocument>(std::move(document).value());
    for (auto _ : state) {
        platform::ReportPreview preview;
        preview.setDocument(shared);
        benchmark::DoNotOptimize(preview.pageCount());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(ReportPreviewWindow)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace
