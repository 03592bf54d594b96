// The dates a record set keeps as days and the file as yyyy-mm-dd: memory gives a deleted row
// back to the file in that text, so each day must come out as the one text that reads back as
// it, as QDate writes it.
#include "recordcells_p.h"

#include <QDate>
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

} // namespace
