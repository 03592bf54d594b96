/*
 * Shows a report in a window of its own, page by page, and prints it or saves it as PDF or CSV.
 * setDocument() lays out only the first pages; a timer then finds the rest in slices between the
 * window's events, and a jump to a page not yet found does the same work at once. The layout, the
 * page view and the timer have to agree on how far the count has come, so each step that changes
 * it ends in updatePageInfo(), which sets the label and the buttons. Printing and saving a PDF
 * from the window share one background job at a time, while CSV is written directly.
 */
#include "platform/report/reportpreview.h"

#include "platform/controls/messagebox.h"
#include "platform/core/filenames.h"
#include "platform/report/reportlayout.h"
#include "platform/report/reportpageview.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <limits>

namespace platform
{

// Builds the window empty. The printer gets its page before any document is laid out on it, and
// updatePageInfo() comes last because it uses the page view, the label and all the actions made
// here.
ReportPreview::ReportPreview(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setWindowTitle(QStringLiteral("Anteprima di stampa"));
    // A window to read and let go: Esc closes it, as it closes a dialog.
    auto* close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    // Works wherever the focus is in this window, the page view included.
    close->setShortcutContext(Qt::WindowShortcut);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    setReportPage(printer_.get());

    auto* toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // SP_CustomBase stands here for no icon: such a button shows its text even in the icon-only
    // style, which is how the zoom, print and save buttons get their captions.
    auto action = [&](const QString& text, QStyle::StandardPixmap icon) {
        QAction* a = toolbar->addAction(text);
        if (icon != QStyle::SP_CustomBase)
            a->setIcon(style()->standardIcon(icon));
        // The button shows the text as written, dots included.
        a->setIconText(text);
        a->setToolTip(text);
        return a;
    };
    first_ = action(QStringLiteral("Prima pagina"), QStyle::SP_MediaSkipBackward);
    previous_ = action(QStringLiteral("Pagina precedente"), QStyle::SP_MediaSeekBackward);
    next_ = action(QStringLiteral("Pagina successiva"), QStyle::SP_MediaSeekForward);
    last_ = action(QStringLiteral("Ultima pagina"), QStyle::SP_MediaSkipForward);
    pageInfo_ = new QLabel(toolbar);
    pageInfo_->setContentsMargins(6, 0, 6, 0);
    toolbar->addWidget(pageInfo_);
    toolbar->addSeparator();
    zoomIn_ = action(QStringLiteral("Ingrandisci"), QStyle::SP_CustomBase);
    zoomOut_ = action(QStringLiteral("Riduci"), QStyle::SP_CustomBase);
    // The zoom buttons show a sign, their name stays in the tooltip: so the whole toolbar, "Salva
    // CSV..." included, fits the window's 600 pixels.
    zoomIn_->setIconText(QStringLiteral("+"));
    zoomOut_->setIconText(QStringLiteral("\u2212"));
    toolbar->addSeparator();
    print_ = action(QStringLiteral("Stampa..."), QStyle::SP_CustomBase);
    savePdf_ = action(QStringLiteral("Salva PDF..."), QStyle::SP_CustomBase);
    // The tooltips name the keys in the Italian form the translated toolkit shows them in.
    const auto accelerate = [](QAction* a, QKeySequence::StandardKey key, const QString& tip) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        // Reads back the shortcut set above, so that must come first; it also replaces the plain
        // tooltip action() gave.
        a->setToolTip(
            QStringLiteral("%1 (%2)").arg(tip, a->shortcut().toString(QKeySequence::NativeText)));
    };
    accelerate(print_, QKeySequence::Print, QStringLiteral("Stampa il rapporto su una stampante"));
    accelerate(savePdf_, QKeySequence::Save, QStringLiteral("Salva il rapporto in un file PDF"));
    saveCsv_ = action(QStringLiteral("Salva CSV..."), QStyle::SP_CustomBase);

    preview_ = new ReportPageView(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(preview_, 1);

    counting_ = new QTimer(this);
    // An interval of 0 fires whenever the event loop has dealt with what is waiting, so the count
    // goes on without blocking clicks and painting.
    counting_->setInterval(0);
    connect(counting_, &QTimer::timeout, this, &ReportPreview::countFurther);

    connect(preview_, &ReportPageView::currentPageChanged, this, &ReportPreview::updatePageInfo);
    connect(first_, &QAction::triggered, this, [this] { setCurrentPage(1); });
    connect(previous_, &QAction::triggered, this, [this] { setCurrentPage(currentPage() - 1); });
    connect(next_, &QAction::triggered, this, [this] { setCurrentPage(currentPage() + 1); });
    connect(last_, &QAction::triggered, this, [this] {
        // The last page's number is known only once all are found, so this click waits for the
        // whole count.
        countPages();
        setCurrentPage(pageCount());
    });
    connect(zoomIn_, &QAction::triggered, preview_, [this] { preview_->zoomIn(); });
    connect(zoomOut_, &QAction::triggered, preview_, [this] { preview_->zoomOut(); });
    connect(print_, &QAction::triggered, this, &ReportPreview::printReport);
    connect(savePdf_, &QAction::triggered, this, &ReportPreview::chooseAndSavePdf);
    connect(saveCsv_, &QAction::triggered, this, &ReportPreview::chooseAndSaveCsv);
    updatePageInfo();
}

ReportPreview::~ReportPreview() = default;

// Replaces the report on show; null empties the window. Layout, page view and timer change
// together here, and without a layout pagesCounted() is true, so null also stops the timer.
void ReportPreview::setDocument(std::shared_ptr<const ReportDocument> document)
{
    // The page view draws from the layout of the document it shows until it is given the new one.
    const std::shared_ptr<const ReportDocument> shown = std::move(document_);
    document_ = std::move(document);
    setWindowTitle(document_ ? QStringLiteral("Anteprima di stampa - %1").arg(document_->title)
                             : QStringLiteral("Anteprima di stampa"));
    // The layout's device is the preview's printer: the pages break where a print breaks them.
    layout_ = document_ ? std::make_shared<ReportLayout>(*document_, printer_.get(),
                                                         ReportLayout::Pagination::FirstPages)
                        : nullptr;
    // The page and its paint area are given in dots at the resolution of the printer the layout
    // was made on, so the view and the layout share one scale.
    const int dpi = printer_->resolution();
    preview_->setPages(layout_, printer_->pageLayout().fullRectPixels(dpi),
                       printer_->pageLayout().paintRectPixels(dpi), dpi);
    // A short report may be complete after its first pages and needs no timer. Otherwise start()
    // also restarts a timer still running for the report before.
    if (pagesCounted())
        counting_->stop();
    else
        counting_->start();
    updatePageInfo();
}

// The base class runs first, as it may leave the event refused. Once closed, the window lets go of
// the report and stops counting; a job still running keeps its own hold on the document.
void ReportPreview::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        setDocument(nullptr);
}

int ReportPreview::pageCount() const
{
    return preview_->pageCount();
}

// No layout counts as counted: this is what lets findPage() use layout_ without a null test of its
// own.
bool ReportPreview::pagesCounted() const
{
    return !layout_ || layout_->isComplete();
}

// One slice of the count, run at each tick of the timer. The timer stops with the slice that
// completes the layout, and the view is told after every slice, so the pages found so far can be
// shown meanwhile.
void ReportPreview::countFurther()
{
    if (layout_)
        layout_->paginateFurther(ReportLayout::kRowsAtOnce);
    if (pagesCounted())
        counting_->stop();
    preview_->pagesFound();
    updatePageInfo();
}

// No report reaches this page number, so findPage() goes on until the layout is complete.
void ReportPreview::countPages()
{
    findPage(std::numeric_limits<int>::max());
}

// Makes sure a page is found if the report has it, paginating on the calling thread without
// waiting for the timer. It may end with fewer pages than asked for, when the report is shorter,
// so callers must still limit the number.
void ReportPreview::findPage(int page)
{
    if (pagesCounted() || page <= pageCount())
        return;
    while (!pagesCounted() && page > pageCount())
        layout_->paginateFurther(ReportLayout::kRowsAtOnce);
    // If the page turned up before the report's end, the timer is left running and counts the
    // rest.
    if (pagesCounted())
        counting_->stop();
    preview_->pagesFound();
    updatePageInfo();
}

int ReportPreview::currentPage() const
{
    return preview_->currentPage();
}

void ReportPreview::setCurrentPage(int page)
{
    // Must come before the clamp, which would otherwise hold the user at the last page found so
    // far. With 12 pages found, "next" on page 12 asks for 13: this looks for it, and the clamp
    // gives 13 if it exists, 12 if the report ends there.
    findPage(page);
    // The inner maximum keeps the upper bound from falling below 1, for which std::clamp is
    // undefined; with no pages the view is asked for page 1.
    preview_->setCurrentPage(std::clamp(page, 1, std::max(1, pageCount())));
    updatePageInfo();
}

double ReportPreview::zoomFactor() const
{
    return preview_->zoomFactor();
}

// Writes on the calling thread and returns when done, with no progress and no way to cancel;
// startSavingPdf() is the one that leaves the window usable. The number a successful write gives
// is dropped.
Status ReportPreview::savePdf(const QString& hostFile) const
{
    if (!document_)
        return Error{QStringLiteral("Non c'è nessuna stampa da salvare."),
                     QStringLiteral("savePdf without a document")};
    auto written = writeReportPdf(*document_, hostFile);
    if (!written.ok())
        return written.error();
    return {};
}

// True means only that the job was started. False comes back without a document or while another
// job runs; a failure in the writing itself is shown later by the handler in startJob().
bool ReportPreview::startSavingPdf(const QString& hostFile)
{
    if (!document_)
        return false;
    // The worker holds the document it writes: a report shown meanwhile replaces only this
    // window's.
    std::shared_ptr<const ReportDocument> document = document_;
    return startJob(QStringLiteral("Salvataggio del PDF"),
                    [document, hostFile](PageProgress& progress) -> Status {
                        // Passing the progress on is what lets the job's cancelling reach the
                        // writer between pages.
                        auto written = writeReportPdf(*document, hostFile, &progress);
                        if (!written.ok())
                            return written.error();
                        return {};
                    });
}

// Runs one job at a time, a print or a PDF, and refuses a second while the first is unfinished. A
// finished job stays in job_ until the next one replaces it, so its result can still be read.
bool ReportPreview::startJob(const QString& what, ReportJob::Work work)
{
    if (job_ && !job_->isFinished())
        return false;
    job_ = std::make_unique<ReportJob>(this, what, std::move(work));
    connect(job_.get(), &ReportJob::finished, this, [this] {
        // A cancelled job may end in an error too, but the user asked for that, so no message
        // appears.
        if (!job_->result().ok() && !job_->wasCancelled())
            showError(this, job_->result().error());
    });
    return true;
}

// Without a document the proposal is made from an empty title and today's date.
QString ReportPreview::proposedFile(const QString& suffix) const
{
    return proposedReportFile(document_ ? document_->title : QString(), QDate::currentDate(),
                              suffix);
}

// Brings the label and the buttons in line with the current state; call it after any change to the
// page, the count, the document or the CSV saver. With no pages it shows page 0, and until the
// count is complete an ellipsis stands for the total.
void ReportPreview::updatePageInfo()
{
    const int pages = pageCount();
    const int page = pages > 0 ? currentPage() : 0;
    const bool counted = pagesCounted();
    pageInfo_->setText(counted ? QStringLiteral("Pagina %1 di %2").arg(page).arg(pages)
                               : QStringLiteral("Pagina %1 di \u2026").arg(page));
    first_->setEnabled(page > 1);
    previous_->setEnabled(page > 1);
    // While counting, the last page found may not be the report's last: on page 12 of 12 found so
    // far, both buttons stay enabled, and setCurrentPage() looks for more.
    next_->setEnabled(page < pages || !counted);
    last_->setEnabled(page < pages || !counted);
    print_->setEnabled(document_ != nullptr);
    savePdf_->setEnabled(document_ != nullptr);
    // The same three conditions are tested again in saveCsv() and chooseAndSaveCsv(); keep them in
    // step.
    saveCsv_->setEnabled(document_ && document_->csvExportable && csvSaver_);
}

void ReportPreview::printReport()
{
    // Tested before the dialog opens, so the user does not fill it in for a job that startJob()
    // would refuse.
    if (!document_ || (job_ && !job_->isFinished()))
        return;
    // Shared with the worker, which alone paints on it once the dialog is accepted.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    // Gets the same page setup as printer_, which stays with the layout on screen and is not
    // touched by the dialog's choices.
    setReportPage(printer.get());
    // The print dialog proposes the document's name as its output file: the title "c/c 4827 -
    // Versamenti" would put it into a folder "c" that does not exist.
    const QString file = proposedFile(QStringLiteral("pdf"));
    printer->setDocName(QFileInfo(file).completeBaseName());
    QPrintDialog dialog(printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("Stampa"));
    // The dialog's own proposal lies in the current folder, the data folder here; the user's
    // documents folder is where the program puts every file it proposes.
    if (auto* output = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
        output->setText(file);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only a page range uses the dialog's numbers, 3 to 5 for instance; any other choice passes 1
    // and 0.
    const bool range = printer->printRange() == QPrinter::PageRange;
    const int first = range ? printer->fromPage() : 1;
    const int last = range ? printer->toPage() : 0;
    // "Annulla" aborts the job before it is sent.
    std::shared_ptr<const ReportDocument> document = document_;
    // Document and printer are captured as shared pointers by value, so both outlive this method,
    // and the document also survives a new report or the window's closing.
    startJob(QStringLiteral("Stampa"), [document, printer, first, last](PageProgress& progress) {
        // The qualifier is needed: inside this class the plain name finds the member function,
        // which hides the free one.
        auto painted = platform::printReport(*document, *printer, first, last, &progress);
        // Both returns name Status because the lambda declares no return type, and the types
        // deduced from them must match.
        if (!painted.ok())
            return Status(painted.error());
        return Status();
    });
}

void ReportPreview::chooseAndSavePdf()
{
    if (!document_)
        return;
    // The dialog adds the suffix itself, so its question before replacing a file covers the name
    // actually written.
    QFileDialog dialog(this, QStringLiteral("Salva PDF"), proposedFile(QStringLiteral("pdf")),
                       QStringLiteral("Documenti PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // The test for an empty selection guards constFirst(), which needs at least one element.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    startSavingPdf(dialog.selectedFiles().constFirst());
}

// The saver decides whether the CSV button is enabled, so the buttons are refreshed at once; an
// empty saver turns the button off.
void ReportPreview::setCsvSaver(CsvSaver saver)
{
    csvSaver_ = std::move(saver);
    updatePageInfo();
}

// Checks everything itself, as it can be called without going through the button, and an empty
// saver must not be called.
Status ReportPreview::saveCsv(const QString& hostFile) const
{
    if (!document_ || !document_->csvExportable || !csvSaver_)
        return Error{QStringLiteral("Non c'è nessuna stampa da salvare."),
                     QStringLiteral("saveCsv without an exportable document")};
    return csvSaver_(*document_, hostFile);
}

void ReportPreview::chooseAndSaveCsv()
{
    if (!document_ || !document_->csvExportable || !csvSaver_)
        return;
    QFileDialog dialog(this, QStringLiteral("Salva CSV"), proposedFile(QStringLiteral("csv")),
                       QStringLiteral("File CSV (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Runs here and not as a job: the window waits until the saver returns, and an error is shown
    // straight away.
    const Status saved = saveCsv(dialog.selectedFiles().constFirst());
    if (!saved.ok())
        showError(this, saved.error());
}

} // namespace platform
