// The print buttons: the printing commands say what is to be done, and the window does it on its
// own controls and its report engine.

#include "ledger/ledgerexport.h"
#include "mainwindow/mainwindow.h"
#include "platform/controls/messagebox.h"
#include "platform/controls/textbox.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportengine.h"
#include "printing/printcommands.h"

namespace mainwindow
{

namespace
{

printing::PrintState printState(const MainWindow& w)
{
    return printing::PrintState{w.state.tabellaStampa, w.state.numeroConto, w.printFromBox->text()};
}

// The preview's "Salva CSV...": the rows the report shows, read again from its ledger through the
// ledger export.
platform::Status saveLedgerCsv(const platform::ReportDocument& document, const QString& hostFile)
{
    ledger::LedgerExport request;
    request.tables = {{document.table, document.table, false}};
    request.from = document.fromDate;
    auto written = ledger::exportLedgerToFile(document.database, request, hostFile);
    if (!written.ok())
        return written.error();
    return {};
}

// The steps in the order the commands give them; a refused run is shown and the print-from box
// stays, so another date can be chosen.
void carryOut(MainWindow& w, const printing::PrintSteps& steps)
{
    if (steps.message) {
        platform::showMessage(&w, *steps.message);
        return;
    }
    if (steps.formulaData)
        w.state.formulaData = *steps.formulaData;
    if (steps.openPrintFromBox) {
        w.printFromBox->setVisible(true);
        w.printFromOkButton->setVisible(true);
        w.state.destinoData = DateTarget::PrintFromBox;
    }
    if (steps.report) {
        w.reportEngine->setCsvSaver(saveLedgerCsv);
        if (const platform::Status ran = printing::runReport(*w.reportEngine, *steps.report);
            !ran.ok()) {
            platform::showError(&w, ran.error());
            return;
        }
    }
    if (steps.closePrintFromBox) {
        w.printFromBox->setVisible(false);
        w.printFromOkButton->setVisible(false);
    }
}

} // namespace

// A report is read from the file: a row still in edit in the ledger printed is written first, so
// that what is printed is what its grid shows; a row that does not fit stops the print with its
// message.
bool MainWindow::commitLedgerToPrint()
{
    if (state.tabellaStampa == PrintLedger::Deposits)
        return commitPendingEdit(depositsGrid);
    if (state.tabellaStampa == PrintLedger::Withdrawals)
        return commitPendingEdit(withdrawalsGrid);
    return true;
}

void MainWindow::printWholeLedger()
{
    if (!commitLedgerToPrint())
        return;
    carryOut(*this, printing::printWholeLedger(printState(*this)));
}

void MainWindow::showPrintFromBox()
{
    carryOut(*this, printing::showPrintFromBox(printState(*this)));
}

void MainWindow::printFromDate()
{
    if (!commitLedgerToPrint())
        return;
    carryOut(*this, printing::printFromDate(printState(*this)));
}

} // namespace mainwindow
