// The dates a record set keeps as days and the file as yyyy-mm-dd: memory gives a deleted row
// back to the file in that text, so each day must come out as the one text that reads back as
// it, as QDate writes it.
#include "recordcells_p.h"

#include <QDate>
#include <cstring>
#include <gtest/gtest.h>

namespace
{

TEST(IsoDates, EveryDayOfTheYearsAFieldHoldsIsWrittenAsTheTextThatReadsBackAsIt)
{
    const auto first = std::int32_t(QDate(1, 1, 1).toJulianDay());
    const auto last = std::int32_t(QDate(9999, 12, 31).toJulianDay());
    QStringList wrong;
    for (std::int32_t day = first; day <= last && wrong.size() < 10; ++day) {
        const QByteArray text = platform::julianDayToIsoDate(day);
        // QDate writes the same text; once every few days spares the suite most of its time.
        const bool checked = day % 97 == 0 || day - first < 800 || last - day < 800;
        if (platform::isoDateToJulianDay(text.constData(), int(text.size())) != day ||
            (checked && text != QDate::fromJulianDay(day).toString(Qt::ISODate).toUtf8()))
            wrong << QString::number(day) + QLatin1Char(' ') + QString::fromUtf8(text);
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1String(", ")).toStdString();
}

// Texts that are not a day of the calendar, around the years read by look-up (1900 to 2155) and
// beyond them, next to days at both ends of that span: what is refused stays text in memory.
TEST(IsoDates, TextsThatAreNoDayAreRefusedInsideAndOutsideTheYearsLookedUp)
{
    for (const char* refused :
         {"2023-02-29", "1900-02-29", "2100-02-29", "2155-04-31", "2156-02-30", "1899-02-29",
          "0000-01-01", "2024-00-10", "2024-13-01", "2024-01-00", "2024-01-32", "2024-1a-01",
          "2024/01/01", "2024-01-01 ", "20240101", "2024-01-0/", "2024-01-0:", "-024-01-01"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(platform::isoDateToJulianDay(refused, int(std::strlen(refused))));
    }
    for (const char* day : {"1899-12-31", "1900-01-01", "2000-02-29", "2024-02-29", "2155-12-31",
                            "2156-01-01", "0001-01-01", "9999-12-31"}) {
        SCOPED_TRACE(day);
        const auto read = platform::isoDateToJulianDay(day, int(std::strlen(day)));
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, QDate::fromString(QLatin1String(day), Qt::ISODate).toJulianDay());
    }
}

} // namespace
