/*
 * Keeps the settings of a report and, on request, prepares the document and shows it in a preview
 * window or writes it as a PDF. Both ways go through prepareReport with the same members. The
 * preview is created by the first run that succeeds and reused afterwards.
 */
#include "platform/report/reportengine.h"

#include "platform/report/reportdocument.h"
#include "platform/report/reportlayout.h"
#include "platform/report/reportpreview.h"

namespace platform
{

ReportEngine::ReportEngine(QObject* parent) : QObject(parent) {}

// Defined here because the header only declares ReportPreview, and unique_ptr needs the complete
// type to delete it.
ReportEngine::~ReportEngine() = default;

// The saver is kept for a preview still to be created and also passed to one that already exists.
void ReportEngine::setCsvSaver(std::function<Status(const ReportDocument&, const QString&)> saver)
{
    csvSaver_ = std::move(saver);
    if (preview_)
        preview_->setCsvSaver(csvSaver_);
}

Status ReportEngine::setAction(std::int16_t action)
{
    if (action == NoAction)
        return {};
    if (action != RunReport)
        return Error{QStringLiteral("Comando di stampa %1 non previsto.").arg(action),
                     QStringLiteral("report action %1 is not 0 or 1").arg(action)};
    return run();
}

Status ReportEngine::run()
{
    if (destination_ != PreviewWindow)
        return Error{QStringLiteral("Destinazione di stampa %1 non prevista: la stampa va "
                                    "soltanto nella finestra di anteprima (0).")
                         .arg(destination_),
                     QStringLiteral("report destination %1").arg(destination_)};
    if (reportFileName_.trimmed().isEmpty())
        return Error{QStringLiteral("Nessun modello di stampa indicato."),
                     QStringLiteral("run without a report file")};
    // Without a valid print date, today is looked up afresh at each run. The window is touched
    // only after this succeeds, which is how a failed run leaves the earlier report on show.
    auto prepared = prepareReport(reportFileName_, selectionFormula_,
                                  printDate_.isValid() ? printDate_ : QDate::currentDate(), held_);
    if (!prepared.ok())
        return prepared.error();

    if (!preview_) {
        preview_ = std::make_unique<ReportPreview>();
        preview_->setCsvSaver(csvSaver_);
    }
    preview_->move(windowLeft_, windowTop_);
    // Sizes below one pixel are raised to 1, so a width of -5 becomes 1.
    preview_->resize(std::max<int>(windowWidth_, 1), std::max<int>(windowHeight_, 1));
    preview_->setDocument(std::make_shared<const ReportDocument>(std::move(prepared).value()));
    // show() does not bring forward a window that is already open, hence the two calls after it.
    preview_->show();
    preview_->raise();
    preview_->activateWindow();
    return {};
}

// The destination member is not consulted here, and the preview stays as it is.
Status ReportEngine::renderToPdf(const QString& hostFile) const
{
    if (reportFileName_.trimmed().isEmpty())
        return Error{QStringLiteral("Nessun modello di stampa indicato."),
                     QStringLiteral("render without a report file")};
    auto prepared = prepareReport(reportFileName_, selectionFormula_,
                                  printDate_.isValid() ? printDate_ : QDate::currentDate(), held_);
    if (!prepared.ok())
        return prepared.error();
    auto written = writeReportPdf(prepared.value(), hostFile);
    if (!written.ok())
        return written.error();
    return {};
}

} // namespace platform
