// The two ledger grids: selecting a ledger for the calendar and for printing, the header sort,
// and the column layout every refresh gives them.

#include "mainwindow/mainwindow.h"
#include "platform/controls/shape.h"
#include "platform/data/datasource.h"
#include "platform/data/recordsource.h"
#include "platform/grid/datagrid.h"

namespace mainwindow
{

void MainWindow::selectLedger(const LedgerPane& pane)
{
    state.destinoData = pane.dateTarget;
    state.tabellaStampa = pane.printLedger;
    for (const LedgerPane* each : controls_.panes())
        each->highlight->setVisible(each == &pane);
}

void MainWindow::sortLedger(LedgerPane& pane, int column)
{
    platform::DataGrid* grid = pane.grid;
    if (column < 0 || column >= grid->columnCount())
        return;
    // The ledger is shown again in the new order: a row still in edit is written first, and a row
    // that does not fit stops the sort with nothing lost. The other ledger is not read again, so
    // its grid keeps its own row in edit.
    if (!commitPendingEdit(grid))
        return;
    grid->holdFields();
    // The order is asked of the data source as an order; the ordering query it keeps as the
    // record source names the table as the caption does ("Versamenti").
    const platform::RecordSourceQuery order{QString::fromUtf8(pane.caption),
                                            grid->columns(column).dataField(), !*pane.order};
    if (const auto status = pane.source->reorder(order); !status) {
        report(status.error());
        return;
    }
    grid->rebind();
    *pane.order = !*pane.order;
}

void MainWindow::layoutGrid(platform::DataGrid* grid)
{
    if (grid->columnCount() < 3)
        return;
    using Align = platform::ColumnAlignment;
    struct ColumnLayout {
        Align alignment;
        int width;
        const char* caption;
    };
    static constexpr ColumnLayout layout[] = {{Align::Left, 1150, "Data"},
                                              {Align::Left, 5000, "Causale"},
                                              {Align::Right, 1360, "Importo"}};
    for (int i = 0; i < 3; ++i) {
        platform::GridColumn column = grid->columns(i);
        column.setAlignment(layout[i].alignment);
        column.setWidth(layout[i].width);
        column.setCaption(QLatin1String(layout[i].caption));
    }
    grid->columns(2).setNumberFormat(QStringLiteral("#,##0.00"));
}

} // namespace mainwindow
