// The exit image and the end of the program after its flight.

#include "mainwindow/exitanimation.h"
#include "mainwindow/mainwindow.h"
#include "platform/grid/datagrid.h"

#include <QCoreApplication>

namespace mainwindow
{

void MainWindow::endAfterFlight()
{
    for (const LedgerPane* pane : controls_.panes()) {
        platform::DataGrid* grid = pane->grid;
        if (grid->hasPendingEdit() && !grid->commitPendingEdit().ok())
            grid->cancelPendingEdit();
    }
    leaving_ = true;
    hide();
    QCoreApplication::exit(0);
}

} // namespace mainwindow
