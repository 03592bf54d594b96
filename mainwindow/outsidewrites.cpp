// Other programs writing the account file while the window is open: after a write the totals
// are those of the file, and a row changed elsewhere is never overwritten unseen.

#include "mainwindow/mainwindow.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"
#include "platform/grid/datagrid.h"

#include <QStringList>

namespace mainwindow
{

bool MainWindow::rereadIfChangedElsewhere(platform::DataGrid* grid)
{
    platform::DataSource* source = controls_.paneOf(grid).source;
    // A pragma, no read of the rows: when nobody else wrote, nothing is read again.
    if (!source->recordset() || !source->recordset()->changedElsewhere())
        return false;
    rereadFromFile(nullptr);
    return true;
}

void MainWindow::ledgerWriteRefused(platform::DataGrid* grid, const platform::Error& error)
{
    platform::DataSource* source = controls_.paneOf(grid).source;
    if (!source->recordset() || !source->recordset()->isStale()) {
        report(error);
        return;
    }
    QString message =
        error.userMessage + QStringLiteral("\n\nLe righe sono state rilette dal file.");
    // The re-read drops the row in edit: what the user typed goes into the message first.
    if (grid->hasPendingEdit()) {
        QStringList typed;
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QString text = grid->columns(c).text();
            typed << QStringLiteral("%1: %2").arg(
                grid->columns(c).caption(), text.isEmpty() ? QStringLiteral("(vuoto)") : text);
        }
        message += QStringLiteral("\nValori inseriti, da ricopiare se servono:\n") +
                   typed.join(QLatin1Char('\n'));
    }
    rereadFromFile(grid);
    report(platform::Error{message, error.detail});
}

void MainWindow::rereadFromFile(platform::DataGrid* dropping)
{
    // Withdrawals first, as the account's reading does.
    for (const LedgerPane* pane : {&controls_.withdrawals, &controls_.deposits}) {
        platform::DataGrid* grid = pane->grid;
        if (grid == dropping)
            grid->cancelPendingEdit();
        else if (grid->hasPendingEdit())
            continue;
        grid->holdFields();
        if (const auto status = pane->source->refresh(); !status)
            report(status.error());
    }
    fullRecomputation();
}

} // namespace mainwindow
