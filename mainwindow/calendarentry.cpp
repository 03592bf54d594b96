// Dates from the calendar into the selected grid or the print-from box, the date label, and the
// quick monthly withdrawal.

#include "mainwindow/mainwindow.h"
#include "platform/controls/monthcalendar.h"
#include "platform/controls/textbox.h"
#include "platform/core/displayformat.h"
#include "platform/grid/datagrid.h"

namespace mainwindow
{

void MainWindow::enterCalendarDate()
{
    for (const LedgerPane* pane : controls_.panes()) {
        platform::DataGrid* grid = pane->grid;
        // The date goes in only while this pane's ledger is the calendar's target and its current
        // cell is in column 0; in another column nothing changes. The count comes first because
        // column 0 must exist before it is written.
        if (grid->columnCount() > 0 && grid->col() == 0 && state.destinoData == pane->dateTarget)
            grid->columns(0).setText(QVariant(controls_.calendar->value()));
    }
    if (state.destinoData == DateTarget::PrintFromBox)
        controls_.printFromBox->setText(platform::shortDate(controls_.calendar->value()));
}

void MainWindow::showTodayInCalendar()
{
    controls_.calendar->setValue(QDate::currentDate());
}

void MainWindow::targetPrintFromBox()
{
    state.destinoData = DateTarget::PrintFromBox;
}

void MainWindow::fillQuickWithdrawal()
{
    platform::DataGrid* grid = controls_.withdrawals.grid;
    // Columns 0 to 2 are written below, so a grid with fewer than three is left alone.
    if (grid->columnCount() < 3)
        return;
    const QDate today = QDate::currentDate();
    // The day is fixed at 13; month and year are today's, without leading zeros: 5 March 2002
    // gives "13/3/2002".
    const QString date = QStringLiteral("13") + QLatin1Char('/') + QString::number(today.month()) +
                         QLatin1Char('/') + QString::number(today.year());
    grid->columns(0).setText(QVariant(date));
    grid->columns(1).setText(QVariant(QStringLiteral("AZIONE AIUTO")));
    grid->columns(2).setText(QVariant(15.49));
}

} // namespace mainwindow
