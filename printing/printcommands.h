#pragma once

#include "platform/core/result.h"
#include "printing/printledger.h"

#include <QString>
#include <optional>

namespace platform
{
class ReportControl;
} // namespace platform

namespace printing
{

// What the print commands read of the main window: fields of its state record and the text of
// the print-from box.
struct PrintState {
    PrintLedger tabellaStampa = PrintLedger::None;
    double numeroConto = 0.0;
    QString printFromText;
};

// One run of the report engine. The window size and place and the destination are the same for
// every run; a member without a value keeps what the engine holds.
struct ReportRequest {
    std::optional<QString> reportFileName;
    std::optional<QString> selectionFormula;
};

// What a print command asks of the window; carryOut does it in its order.
struct PrintSteps {
    std::optional<QString> message;
    std::optional<QString> formulaData;
    bool openPrintFromBox = false;
    std::optional<ReportRequest> report;
    bool closePrintFromBox = false;
};

// What print steps are carried out on: the main window's controls, its messages and its report
// engine.
class PrintTarget
{
public:
    virtual ~PrintTarget() = default;
    virtual void showMessage(const QString& text) = 0;
    virtual void showError(const platform::Error& error) = 0;
    virtual void keepFormulaData(const QString& formulaData) = 0;
    // Shows the print-from box and "OK!" and sends calendar dates to the box.
    virtual void openPrintFromBox() = 0;
    // Hides the box and "OK!".
    virtual void closePrintFromBox() = 0;
    virtual platform::ReportControl& reportEngine() = 0;
};

// Does the steps on the target in this order: with a message, shows it and does nothing more;
// keeps formulaData; opens the print-from box; runs the report, whose refusal is shown and ends
// the steps, so the box stays and another date can be chosen; closes the box.
void carryOut(const PrintSteps& steps, PrintTarget& target);

// The template files of an account, by its number written in plain digits:
// "c:\Quilvarasto\4827versamenti.rpt", "c:\Quilvarasto\4827prelievi.rpt".
QString depositsTemplate(double numeroConto);
QString withdrawalsTemplate(double numeroConto);

// The prefixes of the print-from formulas, followed at once by formulaData.
inline constexpr const char* kDepositsFromPrefix = "{versamenti.datavers} >=";
inline constexpr const char* kWithdrawalsFromPrefix = "{Prelievi.dataprel} >=";

// "Stampa tutto": prints the selected ledger whole. Without a selected ledger it only shows
// "Seleziona  Versamenti o Prelievi".
PrintSteps printWholeLedger(const PrintState& state);

// "Stampa dal....": shows the print-from box and "OK!" and sends calendar dates to the box. Without
// a selected ledger it only shows the message. The report engine is not touched.
PrintSteps showPrintFromBox(const PrintState& state);

// "OK!": prints the ledger selected now from the date in the print-from box (dd/mm/yyyy, cut by
// position), then hides the box and "OK!". When the engine refuses the run, the box and "OK!"
// stay, so another date can be chosen.
PrintSteps printFromDate(const PrintState& state);

// Hands a request to the engine: its window size and place, the file and the formula the request
// has, the destination, then the run, in that order. The engine's refusal comes back.
platform::Status runReport(platform::ReportControl& engine, const ReportRequest& request);

} // namespace printing
