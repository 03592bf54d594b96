/*
 * Finds a ledger's pane by comparing the grid's address with the deposits grid; once the grids are
 * built, another pointer, null included, counts as withdrawals.
 */
#include "mainwindow/mainwindowcontrols.h"

namespace mainwindow
{

LedgerPane& MainWindowControls::paneOf(const platform::DataGrid* grid)
{
    return grid == deposits.grid ? deposits : withdrawals;
}

const LedgerPane& MainWindowControls::paneOf(const platform::DataGrid* grid) const
{
    return grid == deposits.grid ? deposits : withdrawals;
}

const LedgerPane& MainWindowControls::paneBeside(const platform::DataGrid* grid) const
{
    return grid == deposits.grid ? withdrawals : deposits;
}

} // namespace mainwindow
