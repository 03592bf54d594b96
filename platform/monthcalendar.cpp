#include "platform/monthcalendar.h"

#include "platform/displayformat.h"

namespace platform
{

MonthCalendar::MonthCalendar(QWidget* parent) : QCalendarWidget(parent)
{
    setLocale(platform::locale());
    setFirstDayOfWeek(platform::locale().firstDayOfWeek());
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(false);
    // Single letters: the short names do not fit the calendar's width in its bold font.
    setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    connect(this, &QCalendarWidget::clicked, this, [this](QDate date) {
        setSelectedDate(date);
        emit dateClick(date);
    });
}

void MonthCalendar::setValue(const QDate& date)
{
    setSelectedDate(date);
    setCurrentPage(date.year(), date.month());
}

} // namespace platform
