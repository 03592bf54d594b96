// Taking back the last change of a ledger (Ctrl+Z in its grid) and writing it again (Ctrl+Y or
// Ctrl+Shift+Z). Every change the grids write to a ledger is kept, since the login, per account
// file and ledger, so an account switch and back finds its history as it was.

#include "mainwindow/mainwindow.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"
#include "platform/grid/datagrid.h"

#include <QApplication>
#include <QShortcut>

namespace mainwindow
{

void MainWindow::keepLedgerHistories()
{
    for (const LedgerPane* pane : controls_.panes()) {
        pane->source->setChangeListener([this, pane](platform::RecordChange&& change) {
            historyOf(*pane).record(std::move(change));
        });
    }
    for (const LedgerPane* pane : controls_.panes()) {
        platform::DataGrid* grid = pane->grid;
        // Keys of the grid outside its cell editor: in the editor they take back the typing.
        const auto add = [this, grid](QKeySequence keys, platform::ChangeDirection direction) {
            auto* shortcut = new QShortcut(keys, grid);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            // What "Guida" lists for the key.
            shortcut->setWhatsThis(
                direction == platform::ChangeDirection::Undo
                    ? QStringLiteral("In una griglia: annulla l'ultima modifica del suo registro")
                    : QStringLiteral("In una griglia: rifà la modifica annullata"));
            connect(shortcut, &QShortcut::activated, this,
                    [this, grid, direction] { takeBackLedgerChange(grid, direction); });
        };
        add(QKeySequence(Qt::CTRL | Qt::Key_Z), platform::ChangeDirection::Undo);
        add(QKeySequence(Qt::CTRL | Qt::Key_Y), platform::ChangeDirection::Redo);
        add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), platform::ChangeDirection::Redo);
    }
}

platform::ChangeHistory& MainWindow::historyOf(const LedgerPane& pane)
{
    return ledgerHistories_[pane.source->databaseName() + QLatin1Char('\n') +
                            QString::fromUtf8(pane.table)];
}

void MainWindow::takeBackLedgerChange(platform::DataGrid* grid, platform::ChangeDirection direction)
{
    LedgerPane& pane = controls_.paneOf(grid);
    platform::RecordSet* rows = pane.source->recordset();
    if (!rows)
        return;
    const bool undo = direction == platform::ChangeDirection::Undo;
    // A row in edit is the latest change, not yet written: Ctrl+Z drops it, as Esc does, and
    // nothing is written again over it.
    if (grid->hasPendingEdit()) {
        if (undo)
            grid->cancelPendingEdit();
        else
            QApplication::beep();
        return;
    }
    platform::ChangeHistory& history = historyOf(pane);
    if (undo ? !history.canUndo() : !history.canRedo()) {
        QApplication::beep();
        return;
    }
    const platform::Status status = undo ? history.undo(*rows) : history.redo(*rows);
    if (!status) {
        // Nothing was written; what another program wrote meanwhile is shown.
        rereadIfChangedElsewhere(grid);
        report(status.error());
        return;
    }
    grid->refreshRows();
    if (!rereadIfChangedElsewhere(grid))
        recompute(pane);
}

} // namespace mainwindow
