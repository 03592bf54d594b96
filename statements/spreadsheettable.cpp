#include "sheetcells_p.h"

#include <QLocale>
#include <charconv>
#include <cmath>

// The readers themselves are in xlsxtable.cpp (QuaZip and QXmlStreamReader), xlstable.cpp
// (FreeXL) and htmltable.cpp (libxml2); what they share is here.
namespace statements::sheet
{

QString plainNumber(double value)
{
    if (!std::isfinite(value))
        return {};
    char buffer[400];
    auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    double rounded = 0;
    std::from_chars(buffer, written.ptr, rounded);
    if (rounded == 0)
        return QStringLiteral("0");
    // The shortest fixed form that reads back as the rounded value: no exponent, no trailing zeros.
    written = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed);
    if (written.ec != std::errc())
        return {};
    return QString::fromLatin1(buffer, written.ptr - buffer);
}

std::optional<double> numberIn(QStringView text)
{
    const QByteArray latin = text.trimmed().toLatin1();
    if (latin.isEmpty())
        return std::nullopt;
    const char* begin = latin.constData();
    const char* end = begin + latin.size();
    if (*begin == '+')
        ++begin;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString dayMonthYear(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

std::optional<QDate> serialDate(double serial, bool date1904)
{
    // 2958465 is 31/12/9999, the last day a spreadsheet dates.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return std::nullopt;
    const auto days = static_cast<qint64>(std::floor(serial));
    if (date1904)
        return QDate(1904, 1, 1).addDays(days);
    // The 1900 system counts a 29 February 1900 as day 60: the days before it are one off.
    if (days == 0 || days == 60)
        return std::nullopt;
    return days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
}

QString serialTime(double serial)
{
    const double fraction = serial - std::floor(serial);
    const auto seconds = static_cast<int>(std::lround(fraction * 86400.0)) % 86400;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

platform::Error tooManyCells(const QString& what)
{
    return {QStringLiteral("%1 ha troppe celle per essere importato: se ne leggono al più %2.")
                .arg(what, QLocale(QLocale::Italian, QLocale::Italy).toString(kMaxCells)),
            QStringLiteral("more than %1 cell places").arg(kMaxCells)};
}

platform::Error tooLarge(const QString& what)
{
    return {QStringLiteral("%1 è troppo grande per essere importato: se ne leggono al più %2 MiB.")
                .arg(what)
                .arg(kMaxPartBytes / (1024 * 1024)),
            QStringLiteral("more than %1 bytes uncompressed").arg(kMaxPartBytes)};
}

void RowCollector::beginRow(std::int64_t line)
{
    line_ = line;
    row_.clear();
}

bool RowCollector::set(std::int64_t column, const QString& text)
{
    if (failed_)
        return false;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    // The table copies each cell: a shared string a sheet names in every cell is held as often.
    text_ += trimmed.size();
    if (text_ > kMaxPartBytes) {
        failed_ = true;
        return false;
    }
    if (column >= row_.size()) {
        if (column < 0 || places_ + (column + 1 - row_.size()) > kMaxCells) {
            failed_ = true;
            return false;
        }
        places_ += column + 1 - row_.size();
        row_.resize(column + 1);
    }
    row_[column] = trimmed;
    return true;
}

void RowCollector::endRow()
{
    if (!failed_ && !row_.isEmpty())
        table_.appendRow(line_, row_);
    row_.clear();
}

} // namespace statements::sheet
