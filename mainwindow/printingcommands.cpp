// The print buttons hand their requests to the printing commands with what those read and set.

#include "mainwindow/totprel.h"
#include "platform/controls/textbox.h"
#include "platform/report/reportengine.h"
#include "printing/printcommands.h"

namespace mainwindow
{

namespace
{

printing::PrintControls printControls(TotPrel& w)
{
    return printing::PrintControls{w.state.tabellaStampa,
                                   w.state.numeroConto,
                                   w.state.formulaData,
                                   w.state.destinoData,
                                   *w.Text1,
                                   *w.ok,
                                   *w.Report1,
                                   &w};
}

} // namespace

// A report is read from the file: a row still in edit in the ledger printed is written first, so
// that what is printed is what its grid shows; a row that does not fit stops the print with its
// message.
bool TotPrel::commitLedgerToPrint()
{
    if (state.tabellaStampa == 1)
        return commitPendingEdit(DBGrid1);
    if (state.tabellaStampa == 2)
        return commitPendingEdit(DBGrid2);
    return true;
}

void TotPrel::Command1_Click()
{
    if (!commitLedgerToPrint())
        return;
    printing::Command1_Click(printControls(*this));
}

void TotPrel::Command2_Click()
{
    printing::Command2_Click(printControls(*this));
}

void TotPrel::ok_Click()
{
    if (!commitLedgerToPrint())
        return;
    printing::ok_Click(printControls(*this));
}

} // namespace mainwindow
