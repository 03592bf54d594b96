// Dates from the calendar into the selected grid or the print-from box, the date label, and the
// quick monthly withdrawal.

#include "mainwindow/totprel.h"
#include "platform/controls/monthcalendar.h"
#include "platform/controls/textbox.h"
#include "platform/core/displayformat.h"
#include "platform/grid/datagrid.h"

namespace mainwindow
{

void TotPrel::Calendario_DateClick()
{
    if (DBGrid1->columnCount() > 0 && DBGrid1->col() == 0 && state.destinoData == 1)
        DBGrid1->columns(0).setText(QVariant(Calendario->value()));
    if (DBGrid2->columnCount() > 0 && DBGrid2->col() == 0 && state.destinoData == 2)
        DBGrid2->columns(0).setText(QVariant(Calendario->value()));
    if (state.destinoData == 3)
        Text1->setText(platform::shortDate(Calendario->value()));
}

void TotPrel::Label4_Click()
{
    Calendario->setValue(QDate::currentDate());
}

void TotPrel::Text1_Click()
{
    state.destinoData = 3;
}

void TotPrel::Command3_Click()
{
    if (DBGrid2->columnCount() < 3)
        return;
    const QDate today = QDate::currentDate();
    const QString date = QStringLiteral("13") + QLatin1Char('/') + QString::number(today.month()) +
                         QLatin1Char('/') + QString::number(today.year());
    DBGrid2->columns(0).setText(QVariant(date));
    DBGrid2->columns(1).setText(QVariant(QStringLiteral("AZIONE AIUTO")));
    DBGrid2->columns(2).setText(QVariant(15.49));
}

} // namespace mainwindow
