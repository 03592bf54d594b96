#pragma once

#include "platform/report/reportcontrol.h"
#include "platform/report/reportdocument.h"

#include <QDate>
#include <QObject>
#include <functional>
#include <memory>

namespace platform
{

class ReportPreview;

// The report engine control: window code sets its members and asks for a run; the engine reads
// the template named by the report file, finds the ledger through the template's database and
// table, keeps the records the selection formula holds for and shows the report in its preview
// window. It has no place in the window that owns it.
//
// Members keep their values between runs. A run that fails (missing or unreadable template,
// unreadable ledger, a formula it cannot read, an unknown destination) changes nothing: the
// preview window keeps the report it had, and the error says what went wrong in Italian.
class ReportEngine : public QObject, public ReportControl
{
    Q_OBJECT
public:
    explicit ReportEngine(QObject* parent = nullptr);
    ~ReportEngine() override;

    void setWindowWidth(std::int16_t pixels) override { windowWidth_ = pixels; }
    void setWindowHeight(std::int16_t pixels) override { windowHeight_ = pixels; }
    void setWindowLeft(std::int16_t pixels) override { windowLeft_ = pixels; }
    void setWindowTop(std::int16_t pixels) override { windowTop_ = pixels; }
    void setReportFileName(const QString& programPath) override { reportFileName_ = programPath; }
    void setSelectionFormula(const QString& formula) override { selectionFormula_ = formula; }
    void setDestination(std::int32_t destination) override { destination_ = destination; }
    Status setAction(std::int16_t action) override;

    std::int16_t windowWidth() const { return windowWidth_; }
    std::int16_t windowHeight() const { return windowHeight_; }
    std::int16_t windowLeft() const { return windowLeft_; }
    std::int16_t windowTop() const { return windowTop_; }
    QString reportFileName() const { return reportFileName_; }
    QString selectionFormula() const { return selectionFormula_; }
    std::int32_t destination() const { return destination_; }

    // Runs the report with the members as they stand. PreviewWindow opens the preview window,
    // non-modal, at the members' place and size (or brings it back with the new report).
    Status run();

    // Lays the report out with the members as they stand and writes it as a PDF file at a host
    // path, without any window.
    Status renderToPdf(const QString& hostFile) const;

    // The preview window of the last successful run to the screen; null before the first.
    ReportPreview* previewWindow() const { return preview_.get(); }

    // How the preview window's "Salva CSV..." writes the report's rows (ReportPreview::CsvSaver).
    void setCsvSaver(std::function<Status(const ReportDocument&, const QString&)> saver);

    // The date of printing shown on the report; today unless set.
    void setPrintDate(const QDate& date) { printDate_ = date; }

    // The data sources whose rows a run may print instead of reading the ledger again
    // (prepareReport); none unless set.
    void setHeldSources(HeldSources held) { held_ = std::move(held); }

private:
    std::int16_t windowWidth_ = 600;
    std::int16_t windowHeight_ = 400;
    std::int16_t windowLeft_ = 0;
    std::int16_t windowTop_ = 0;
    QString reportFileName_;
    QString selectionFormula_;
    std::int32_t destination_ = PreviewWindow;
    QDate printDate_;
    HeldSources held_;
    std::unique_ptr<ReportPreview> preview_;
    std::function<Status(const ReportDocument&, const QString&)> csvSaver_;
};

} // namespace platform
