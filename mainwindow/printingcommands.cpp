// The print buttons hand their requests to the printing commands with what those read and set.

#include "mainwindow/totprel.h"
#include "platform/reportengine.h"
#include "platform/textbox.h"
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

// A report is read from the file: a row still in edit is written first, so that what is printed
// is what the grids show; a row that does not fit stops the print with its message.
void TotPrel::Command1_Click()
{
    if (state.tabellaStampa != 0 && !commitPendingEdits())
        return;
    printing::Command1_Click(printControls(*this));
}

void TotPrel::Command2_Click()
{
    printing::Command2_Click(printControls(*this));
}

void TotPrel::ok_Click()
{
    if (!commitPendingEdits())
        return;
    printing::ok_Click(printControls(*this));
}

} // namespace mainwindow
