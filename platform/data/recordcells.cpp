// The typed cells of a record set and the calendar arithmetic of ISO dates.

#include "platform/core/displayformat.h"
#include "recordcells_p.h"

#include <QDate>
#include <cmath>
#include <vector>

namespace platform
{

namespace
{

// QDate's Julian day of 1970-01-01.
constexpr std::int64_t kJulianDayOfUnixEpoch = 2440588;

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 in the proleptic Gregorian calendar, as QDate counts them.
std::int64_t daysFromCivil(std::int64_t y, int m, int d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The year, month and day of a count of days since 1970-01-01: daysFromCivil taken back.
void civilFromDays(std::int64_t days, std::int64_t& y, int& m, int& d)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

bool isNoValue(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// Text given back exactly as the stored text that does not fit its field's kind: the cell keeps
// that text, so writing the row leaves it as the file has it.
std::optional<RecordCell> keptRaw(const QString& text, const QString* storedRaw)
{
    if (!storedRaw || text != *storedRaw)
        return std::nullopt;
    RecordCell cell;
    cell.kind = RecordCell::Kind::Raw;
    cell.text = text.toUtf8();
    return cell;
}

// A text given for a date or an amount: blank is no value, and the text the file holds there
// stays as it is.
std::optional<RecordCell> blankOrKept(const QString& text, const QString* storedRaw)
{
    if (text.trimmed().isEmpty())
        return RecordCell();
    return keptRaw(text, storedRaw);
}

// A date written as the file stores it (yyyy-mm-dd) or as the user types it.
std::optional<QDate> dateFromText(const QString& text)
{
    const QByteArray utf8 = text.trimmed().toUtf8();
    if (const auto day = isoDateToJulianDay(utf8.constData(), int(utf8.size())))
        return QDate::fromJulianDay(*day);
    return parseDate(text);
}

Result<RecordCell> dateCell(const Field& field, const QVariant& value, const QString* storedRaw)
{
    RecordCell cell;
    QDate date;
    if (value.typeId() == QMetaType::QDate) {
        date = value.toDate();
    } else if (value.typeId() == QMetaType::QDateTime) {
        date = value.toDateTime().date();
    } else if (isNumberValue(value) || !value.canConvert<QString>()) {
        return Error{QStringLiteral("La data \"%1\" non è valida.").arg(value.toString()),
                     QStringLiteral("field %1: type %2")
                         .arg(field.name, QString::fromUtf8(value.typeName()))};
    } else {
        const QString text = value.toString();
        if (auto blankOrRaw = blankOrKept(text, storedRaw))
            return *blankOrRaw;
        const auto typed = dateFromText(text);
        if (!typed)
            return Error{QStringLiteral("La data \"%1\" non è valida.").arg(text),
                         QStringLiteral("field %1: not a date").arg(field.name)};
        date = *typed;
    }
    if (!date.isValid())
        return cell;
    // Stored as yyyy-mm-dd, which holds years 1 to 9999 only.
    if (date.year() < 1 || date.year() > 9999)
        return Error{QStringLiteral("La data \"%1\" non è valida.").arg(shortDate(date)),
                     QStringLiteral("field %1: year out of range").arg(field.name)};
    cell.kind = RecordCell::Kind::Date;
    cell.day = std::int32_t(date.toJulianDay());
    cell.text = date.toString(Qt::ISODate).toUtf8();
    return cell;
}

Result<RecordCell> numberCell(const Field& field, const QVariant& value, const QString* storedRaw)
{
    RecordCell cell;
    double number = 0;
    if (isNumberValue(value)) {
        number = value.toDouble();
    } else {
        const QString text = value.toString();
        if (auto blankOrRaw = blankOrKept(text, storedRaw))
            return *blankOrRaw;
        const auto parsed = parseNumber(text.trimmed());
        if (!parsed)
            return Error{QStringLiteral("L'importo \"%1\" non è un numero valido.").arg(text),
                         QStringLiteral("field %1: not a number").arg(field.name)};
        number = *parsed;
    }
    if (!std::isfinite(number))
        return Error{
            QStringLiteral("L'importo \"%1\" non è un numero valido.").arg(value.toString()),
            QStringLiteral("field %1: not finite").arg(field.name)};
    // A double keeps every cent exactly up to about ninety thousand billion; an amount of ten
    // thousand billion or more is a slip of the keys, and would no longer add up to the cent.
    if (std::fabs(number) >= kLargestAmount)
        return Error{QStringLiteral("L'importo \"%1\" è troppo grande.")
                         .arg(isNumberValue(value) ? numberText(number) : value.toString()),
                     QStringLiteral("field %1: %2 out of range").arg(field.name).arg(number)};
    cell.kind = RecordCell::Kind::Number;
    // SQLite stores -0 as 0; memory holds what the file holds.
    cell.number = number + 0.0;
    return cell;
}

Result<RecordCell> textCell(const Field& field, const QVariant& value)
{
    RecordCell cell;
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return cell;
    if (!value.canConvert<QString>())
        return Error{QStringLiteral("Il valore del campo \"%1\" non è un testo.").arg(field.name),
                     QStringLiteral("type %1").arg(QString::fromUtf8(value.typeName()))};
    cell.kind = RecordCell::Kind::Text;
    cell.text = value.toString().toUtf8();
    return cell;
}

} // namespace

namespace
{

// The Julian day of the first of each month of the years a ledger mostly holds, and of the month
// after the last: a date of those years is a look-up, not a calendar computation. Read on every
// date of every load, so kept once for the process.
constexpr int kTableFirstYear = 1900;
constexpr int kTableYears = 256;

const std::int32_t* monthStarts()
{
    static const std::vector<std::int32_t> starts = [] {
        std::vector<std::int32_t> table;
        table.reserve(kTableYears * 12 + 1);
        for (int y = kTableFirstYear; y < kTableFirstYear + kTableYears; ++y) {
            for (int m = 1; m <= 12; ++m)
                table.push_back(std::int32_t(daysFromCivil(y, m, 1) + kJulianDayOfUnixEpoch));
        }
        table.push_back(std::int32_t(daysFromCivil(kTableFirstYear + kTableYears, 1, 1) +
                                     kJulianDayOfUnixEpoch));
        return table;
    }();
    return starts.data();
}

} // namespace

std::optional<std::int32_t> isoDateToJulianDay(const char* text, int length)
{
    if (length != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    // A byte below '0' wraps around to a large value: one comparison tells both ends. Written
    // out, with no array, the eight digits stay in registers on a path every date of a load takes.
    const auto digit = [text](int at) {
        return unsigned(static_cast<unsigned char>(text[at])) - unsigned('0');
    };
    const unsigned y0 = digit(0), y1 = digit(1), y2 = digit(2), y3 = digit(3);
    const unsigned m0 = digit(5), m1 = digit(6), d0 = digit(8), d1 = digit(9);
    if ((y0 > 9) | (y1 > 9) | (y2 > 9) | (y3 > 9) | (m0 > 9) | (m1 > 9) | (d0 > 9) | (d1 > 9))
        return std::nullopt;
    const int year = int(y0 * 1000 + y1 * 100 + y2 * 10 + y3);
    const int month = int(m0 * 10 + m1);
    const int day = int(d0 * 10 + d1);
    if (month < 1 || month > 12 || day < 1)
        return std::nullopt;
    if (year >= kTableFirstYear && year < kTableFirstYear + kTableYears) {
        const std::int32_t* start = monthStarts() + (year - kTableFirstYear) * 12 + (month - 1);
        if (day > start[1] - start[0])
            return std::nullopt;
        return start[0] + day - 1;
    }
    // QDate has no year 0.
    if (year < 1 || day > daysInMonth(year, month))
        return std::nullopt;
    return std::int32_t(daysFromCivil(year, month, day) + kJulianDayOfUnixEpoch);
}

QByteArray julianDayToIsoDate(std::int32_t day)
{
    std::int64_t year = 0;
    int month = 0;
    int dayOfMonth = 0;
    civilFromDays(std::int64_t(day) - kJulianDayOfUnixEpoch, year, month, dayOfMonth);
    QByteArray text(10, '-');
    char* out = text.data();
    for (int i = 3, y = int(year); i >= 0; --i, y /= 10)
        out[i] = char('0' + y % 10);
    out[5] = char('0' + month / 10);
    out[6] = char('0' + month % 10);
    out[8] = char('0' + dayOfMonth / 10);
    out[9] = char('0' + dayOfMonth % 10);
    return text;
}

FieldKind fieldKindOf(const QString& declaredType)
{
    const QString type = declaredType.toUpper();
    if (type.contains(QLatin1String("DATE")) || type.contains(QLatin1String("TIME")))
        return FieldKind::Date;
    for (const char* word : {"REAL", "NUM", "DOUBLE", "FLOAT", "INT", "DEC", "CURRENCY", "MONEY"}) {
        if (type.contains(QLatin1String(word)))
            return FieldKind::Number;
    }
    return FieldKind::Text;
}

bool hasRealAffinity(const QString& declaredType)
{
    // SQLite's own rules, in their order: the first that matches decides.
    const QString type = declaredType.toUpper();
    const auto holds = [&type](const char* word) { return type.contains(QLatin1String(word)); };
    if (holds("INT") || holds("CHAR") || holds("CLOB") || holds("TEXT") || holds("BLOB") ||
        type.isEmpty())
        return false;
    return holds("REAL") || holds("FLOA") || holds("DOUB");
}

bool sameCell(const RecordCell& a, const RecordCell& b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case RecordCell::Kind::Null:
        return true;
    case RecordCell::Kind::Number:
        return a.number == b.number;
    case RecordCell::Kind::Date:
        return a.day == b.day;
    case RecordCell::Kind::Text:
    case RecordCell::Kind::Raw:
        return a.text == b.text;
    }
    return false;
}

Result<RecordCell> cellOf(const Field& field, const QVariant& value, const QString* storedRaw)
{
    if (isNoValue(value))
        return RecordCell();
    switch (field.kind) {
    case FieldKind::Date:
        return dateCell(field, value, storedRaw);
    case FieldKind::Number:
        return numberCell(field, value, storedRaw);
    case FieldKind::Text:
        return textCell(field, value);
    }
    return RecordCell();
}

RecordCell cellOfStored(FieldKind kind, const StoredValue& value)
{
    using Type = StoredValue::Type;
    RecordCell cell;
    if (value.type == Type::Null)
        return cell;
    const bool isNumber = value.type == Type::Integer || value.type == Type::Real;
    if (kind == FieldKind::Number && isNumber) {
        cell.kind = RecordCell::Kind::Number;
        cell.number = value.type == Type::Integer ? double(value.integer) : value.real;
        return cell;
    }
    if (kind == FieldKind::Date && value.type == Type::Text) {
        if (const auto day = isoDateToJulianDay(value.bytes.constData(), int(value.bytes.size()))) {
            cell.kind = RecordCell::Kind::Date;
            cell.day = *day;
            return cell;
        }
    }
    // A text field keeps every value as its text; the others keep a value not of their kind
    // raw, as that text.
    cell.kind = kind == FieldKind::Text ? RecordCell::Kind::Text : RecordCell::Kind::Raw;
    cell.text = value.bytes;
    return cell;
}

StoredValue storedOfCell(const RecordCell& cell)
{
    StoredValue value;
    switch (cell.kind) {
    case RecordCell::Kind::Null:
        break;
    case RecordCell::Kind::Number:
        value.type = StoredValue::Type::Real;
        value.real = cell.number;
        break;
    case RecordCell::Kind::Date:
    case RecordCell::Kind::Text:
    case RecordCell::Kind::Raw:
        value.type = StoredValue::Type::Text;
        value.bytes = cell.text;
        break;
    }
    return value;
}

} // namespace platform
