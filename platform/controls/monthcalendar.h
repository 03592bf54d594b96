#pragma once

#include <QCalendarWidget>
#include <QDate>

namespace platform
{

// A month calendar. Its value is the selected date. A mouse click on a day raises dateClick()
// after the value has become that day; keyboard moves and paging to another month raise nothing.
// Month and weekday names are Italian, and its colours a light theme's, whatever the desktop's.
class MonthCalendar : public QCalendarWidget
{
    Q_OBJECT
public:
    explicit MonthCalendar(QWidget* parent = nullptr);

    QDate value() const { return selectedDate(); }
    void setValue(const QDate& date);

signals:
    void dateClick(const QDate& date);
};

} // namespace platform
