#include "platform/controls/monthcalendar.h"

#include "platform/core/displayformat.h"

#include <QPalette>
#include <QToolButton>

namespace platform
{

namespace
{

// Dark ink on light paper whatever the desktop's theme: under a dark theme the calendar would take
// light text and keep parts of its light surface, and the days could not be read.
QPalette lightPalette()
{
    QPalette p;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
        p.setColor(group, QPalette::WindowText, Qt::black);
        p.setColor(group, QPalette::Base, Qt::white);
        p.setColor(group, QPalette::AlternateBase, QColor(0xF5, 0xF5, 0xF5));
        p.setColor(group, QPalette::Text, Qt::black);
        p.setColor(group, QPalette::Button, QColor(0xE8, 0xE8, 0xE8));
        p.setColor(group, QPalette::ButtonText, Qt::black);
        p.setColor(group, QPalette::Highlight, QColor(0x1E, 0x50, 0xA0));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::BrightText, Qt::white);
    }
    // Days of the neighbouring months are drawn in the disabled text colour.
    p.setColor(QPalette::Disabled, QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    p.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x90, 0x90, 0x90));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x90, 0x90, 0x90));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x90, 0x90, 0x90));
    p.setColor(QPalette::Disabled, QPalette::Button, QColor(0xE8, 0xE8, 0xE8));
    return p;
}

} // namespace

MonthCalendar::MonthCalendar(QWidget* parent) : QCalendarWidget(parent)
{
    setLocale(platform::locale());
    setPalette(lightPalette());
    setFirstDayOfWeek(platform::locale().firstDayOfWeek());
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(false);
    // Single letters: the short names do not fit the calendar's width in its bold font.
    setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    // The arrows of the navigation bar show only an arrow: a screen reader needs their names.
    for (const auto& [arrow, name] : {std::pair{"qt_calendar_prevmonth", "Mese precedente"},
                                      std::pair{"qt_calendar_nextmonth", "Mese successivo"}}) {
        if (auto* button = findChild<QToolButton*>(QLatin1String(arrow)))
            button->setAccessibleName(QString::fromUtf8(name));
    }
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
