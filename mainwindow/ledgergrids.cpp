// The two ledger grids: selecting a ledger for the calendar and for printing, the header sort,
// and the column layout every refresh gives them.

#include "mainwindow/mainwindow.h"
#include "platform/controls/shape.h"
#include "platform/data/datasource.h"
#include "platform/grid/datagrid.h"

namespace mainwindow
{

void MainWindow::selectDepositsGrid()
{
    state.destinoData = DateTarget::DepositsGrid;
    state.tabellaStampa = PrintLedger::Deposits;
    depositsHighlight->show();
    withdrawalsHighlight->hide();
}

void MainWindow::selectWithdrawalsGrid()
{
    state.destinoData = DateTarget::WithdrawalsGrid;
    state.tabellaStampa = PrintLedger::Withdrawals;
    depositsHighlight->hide();
    withdrawalsHighlight->show();
}

void MainWindow::sortLedger(platform::DataGrid* grid, platform::DataSource* source, bool& toggle,
                            const QString& queryPrefix, int column)
{
    if (column < 0 || column >= grid->columnCount())
        return;
    // The rows are read again in the new order: a row still in edit is written first, and a row
    // that does not fit stops the sort with nothing lost. The other ledger is not read again, so
    // its grid keeps its own row in edit.
    if (!commitPendingEdit(grid))
        return;
    grid->holdFields();
    const QString field = grid->columns(column).dataField();
    QString query = queryPrefix + field;
    if (!toggle)
        query += QStringLiteral(" DESC ");
    const QString previous = source->recordSource();
    source->setRecordSource(query);
    if (const auto status = source->refresh(); !status) {
        source->setRecordSource(previous);
        report(status.error());
        return;
    }
    grid->rebind();
    toggle = !toggle;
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
