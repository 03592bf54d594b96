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
    if (depositsGrid->columnCount() > 0 && depositsGrid->col() == 0 &&
        state.destinoData == DateTarget::DepositsGrid)
        depositsGrid->columns(0).setText(QVariant(calendar->value()));
    if (withdrawalsGrid->columnCount() > 0 && withdrawalsGrid->col() == 0 &&
        state.destinoData == DateTarget::WithdrawalsGrid)
        withdrawalsGrid->columns(0).setText(QVariant(calendar->value()));
    if (state.destinoData == DateTarget::PrintFromBox)
        printFromBox->setText(platform::shortDate(calendar->value()));
}

void MainWindow::showTodayInCalendar()
{
    calendar->setValue(QDate::currentDate());
}

void MainWindow::targetPrintFromBox()
{
    state.destinoData = DateTarget::PrintFromBox;
}

void MainWindow::fillQuickWithdrawal()
{
    if (withdrawalsGrid->columnCount() < 3)
        return;
    const QDate today = QDate::currentDate();
    const QString date = QStringLiteral("13") + QLatin1Char('/') + QString::number(today.month()) +
                         QLatin1Char('/') + QString::number(today.year());
    withdrawalsGrid->columns(0).setText(QVariant(date));
    withdrawalsGrid->columns(1).setText(QVariant(QStringLiteral("AZIONE AIUTO")));
    withdrawalsGrid->columns(2).setText(QVariant(15.49));
}

} // namespace mainwindow
