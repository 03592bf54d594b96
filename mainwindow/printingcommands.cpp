// The print buttons: the printing commands say what is to be done, and the window does it on its
// own controls and its report engine.

#include "mainwindow/mainwindow.h"
#include "platform/controls/messagebox.h"
#include "platform/controls/textbox.h"
#include "platform/report/reportengine.h"
#include "printing/printcommands.h"

namespace mainwindow
{

namespace
{

printing::PrintState printState(const MainWindow& w)
{
    return printing::PrintState{w.state.tabellaStampa, w.state.numeroConto,
                                w.controls().printFromBox->text()};
}

// The window as the print steps' target. A refused run is shown and the print-from box stays, so
// another date can be chosen.
class WindowPrintTarget : public printing::PrintTarget
{
public:
    explicit WindowPrintTarget(MainWindow& window) : w_(window) {}

    void showMessage(const QString& text) override { platform::showMessage(&w_, text); }
    void showError(const platform::Error& error) override { platform::showError(&w_, error); }
    void keepFormulaData(const QString& formulaData) override
    {
        w_.state.formulaData = formulaData;
    }
    void openPrintFromBox() override
    {
        w_.controls().printFromBox->setVisible(true);
        w_.controls().printFromOkButton->setVisible(true);
        w_.state.destinoData = DateTarget::PrintFromBox;
    }
    void closePrintFromBox() override
    {
        w_.controls().printFromBox->setVisible(false);
        w_.controls().printFromOkButton->setVisible(false);
    }
    platform::ReportControl& reportEngine() override { return *w_.controls().reportEngine; }

private:
    MainWindow& w_;
};

void carryOut(MainWindow& w, const printing::PrintSteps& steps)
{
    WindowPrintTarget target(w);
    printing::carryOut(steps, target);
}

} // namespace

// A report is read from the file: a row still in edit in the ledger printed is written first, so
// that what is printed is what its grid shows; a row that does not fit stops the print with its
// message.
bool MainWindow::commitLedgerToPrint()
{
    for (const LedgerPane* pane : controls_.panes()) {
        if (state.tabellaStampa == pane->printLedger)
            return commitPendingEdit(pane->grid);
    }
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
