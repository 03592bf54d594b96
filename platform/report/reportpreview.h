#pragma once

#include "platform/core/result.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportjob.h"
#include "platform/report/reportpageview.h"

#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QTimer;

namespace platform
{

class ReportLayout;

// The report's preview window: a top-level, non-modal window showing the pages of one report,
// with a toolbar to go to the first, previous, next and last page, zoom in and out, print on a
// printer chosen in the system's print dialog (Ctrl+P) and save the report as a PDF file (Ctrl+S).
// It can be resized and maximised; Esc closes it.
class ReportPreview : public QWidget
{
    Q_OBJECT
public:
    explicit ReportPreview(QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Shows another report; the pages are laid out again (where each starts; the pages in view are
    // drawn when shown). A long report shows its first pages at once and finds the others a part
    // at each turn of the event loop, the window answering meanwhile; the toolbar says "di …"
    // until the count is known.
    void setDocument(std::shared_ptr<const ReportDocument> document);
    const ReportDocument* document() const { return document_.get(); }

    // The pages found so far; the report's once counted.
    int pageCount() const;
    // Whether every page has been found.
    bool pagesCounted() const;
    // Finds the pages still to find, at once.
    void countPages();
    int currentPage() const;
    void setCurrentPage(int page);
    double zoomFactor() const;

    // The file "Salva PDF..." and printing to a file propose: ledger, account and today's date in
    // the documents folder ("Versamenti 4827 2026-12-22.pdf").
    QString proposedFile(const QString& suffix) const;

    // The report saved as a PDF file at once, on this thread.
    Status savePdf(const QString& hostFile) const;
    // What the toolbar's "Salva PDF..." does once a file has been chosen: the report shown now is
    // written on a thread of its own (ReportJob), with its progress and "Annulla", while this
    // window and the others answer; a report shown later, or rows edited meanwhile, do not
    // change what is written. A failure is shown once it is over; a cancelled save leaves no
    // file. False, and nothing started, without a report or while a save or print runs.
    bool startSavingPdf(const QString& hostFile);
    // The save or print running or last run; null before the first.
    ReportJob* job() const { return job_.get(); }
    // What "Salva CSV..." writes once a file has been chosen: the rows the report shows, read
    // again from its table. The report knows no ledger: the window that opens the preview says
    // how; without it the action stays disabled.
    using CsvSaver = std::function<Status(const ReportDocument& document, const QString& hostFile)>;
    void setCsvSaver(CsvSaver saver);
    // What "Salva CSV..." does once a file has been chosen.
    Status saveCsv(const QString& hostFile) const;

    ReportPageView* previewWidget() const { return preview_; }
    QAction* firstPageAction() const { return first_; }
    QAction* previousPageAction() const { return previous_; }
    QAction* nextPageAction() const { return next_; }
    QAction* lastPageAction() const { return last_; }
    QAction* zoomInAction() const { return zoomIn_; }
    QAction* zoomOutAction() const { return zoomOut_; }
    QAction* printAction() const { return print_; }
    QAction* savePdfAction() const { return savePdf_; }
    QAction* saveCsvAction() const { return saveCsv_; }

protected:
    // A closed preview lets its report go: the document holds the rows it shows (at a million
    // rows, those of a ledger the window may since have left), and the next report is prepared
    // anew anyway. A save or print under way keeps the document it began with.
    void closeEvent(QCloseEvent* event) override;

private:
    void updatePageInfo();
    void countFurther();
    // Finds pages until page (1-based) is one of them or every page is found.
    void findPage(int page);
    void printReport();
    // Runs work as the preview's job; false while one runs.
    bool startJob(const QString& what, ReportJob::Work work);
    void chooseAndSavePdf();
    void chooseAndSaveCsv();

    std::shared_ptr<const ReportDocument> document_;
    CsvSaver csvSaver_;
    std::unique_ptr<QPrinter> printer_; // the page the preview lays the report out on
    std::shared_ptr<ReportLayout> layout_;
    std::unique_ptr<ReportJob> job_;
    QTimer* counting_ = nullptr; // finds further pages of a long report, a part at a time
    ReportPageView* preview_ = nullptr;
    QLabel* pageInfo_ = nullptr;
    QAction* first_ = nullptr;
    QAction* previous_ = nullptr;
    QAction* next_ = nullptr;
    QAction* last_ = nullptr;
    QAction* zoomIn_ = nullptr;
    QAction* zoomOut_ = nullptr;
    QAction* print_ = nullptr;
    QAction* savePdf_ = nullptr;
    QAction* saveCsv_ = nullptr;
};

} // namespace platform
