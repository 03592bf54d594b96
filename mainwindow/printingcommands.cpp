// The print buttons hand their requests to the printing commands with what those read and set.

#include "mainwindow/mainwindow.h"
#include "platform/controls/textbox.h"
#include "platform/report/reportengine.h"
#include "printing/printcommands.h"

namespace mainwindow
{

namespace
{

// The print commands still take the date target as a number.
struct PrintControlsOf {
    explicit PrintControlsOf(MainWindow& w)
        : window(w), destinoData(std::int16_t(w.state.destinoData)),
          controls{w.state.tabellaStampa, w.state.numeroConto,  w.state.formulaData, destinoData,
                   *w.printFromBox,       *w.printFromOkButton, *w.reportEngine,     &w}
    {
    }
    ~PrintControlsOf() { window.state.destinoData = DateTarget(destinoData); }

    MainWindow& window;
    std::int16_t destinoData;
    printing::PrintControls controls;
};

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
    printing::printWholeLedger(PrintControlsOf(*this).controls);
}

void MainWindow::showPrintFromBox()
{
    printing::showPrintFromBox(PrintControlsOf(*this).controls);
}

void MainWindow::printFromDate()
{
    if (!commitLedgerToPrint())
        return;
    printing::printFromDate(PrintControlsOf(*this).controls);
}

} // namespace mainwindow
