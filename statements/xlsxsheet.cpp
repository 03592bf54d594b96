#include "xlsxparts_p.h"

#include <QDate>

// A worksheet's <sheetData>: <row r="5"> holding <c r="B5" t="s" s="3"><v>12</v></c>, where t is
// the value's type (s a shared string, inlineStr an <is> of its own, str a formula's text, b a
// truth value, e an error, d an ISO date, n or none a number) and s the style that tells a date.
namespace statements::xlsx
{

namespace
{

struct RawCell {
    std::int64_t column = 0;
    QString type;
    int style = 0;
    QString value;      // <v>
    QString inlineText; // <is>
    bool hasInline = false;
};

QString numberText(const RawCell& cell, const SheetReading& reading)
{
    const auto number = sheet::numberIn(cell.value);
    if (!number)
        return cell.value;
    const CellKind kind = cell.style >= 0 && cell.style < reading.styles.size()
                              ? reading.styles[cell.style]
                              : CellKind::Number;
    if (kind == CellKind::Date) {
        if (const auto date = sheet::serialDate(*number, reading.date1904))
            return sheet::dayMonthYear(*date);
    } else if (kind == CellKind::Time && *number >= 0) {
        return sheet::serialTime(*number);
    }
    return sheet::plainNumber(*number);
}

// The cell's text as the table gives it; false for a shared string that is not there.
bool cellText(const RawCell& cell, const SheetReading& reading, QString* text)
{
    const QString& type = cell.type;
    if (type == u"s") {
        bool ok = false;
        const qsizetype index = cell.value.trimmed().toLongLong(&ok);
        if (!ok || index < 0 || index >= reading.strings.size())
            return cell.value.trimmed().isEmpty();
        *text = reading.strings[index];
    } else if (type == u"inlineStr") {
        *text = cell.hasInline ? cell.inlineText : cell.value;
    } else if (type == u"b") {
        const QString value = cell.value.trimmed();
        *text = value == u"1"   ? QStringLiteral("VERO")
                : value == u"0" ? QStringLiteral("FALSO")
                                : value;
    } else if (type == u"d") {
        const QDate date = QDate::fromString(cell.value.trimmed().left(10), Qt::ISODate);
        *text = date.isValid() ? sheet::dayMonthYear(date) : cell.value;
    } else if (type.isEmpty() || type == u"n") {
        *text = numberText(cell, reading);
    } else {
        *text = cell.value; // str, e, and types to come: as written
    }
    return true;
}

// Reads the <c> the reader stands on, up to its end.
bool readCell(QXmlStreamReader& reader, SheetReading* reading, std::int64_t line,
              std::int64_t* nextColumn)
{
    RawCell cell;
    const QXmlStreamAttributes attributes = reader.attributes();
    cell.column = *nextColumn;
    if (attributes.hasAttribute(QLatin1String("r"))) {
        std::int64_t row = 0;
        if (!xlsx::parseReference(attributes.value(QLatin1String("r")), &cell.column, &row)) {
            reading->badCell = attributes.value(QLatin1String("r")).toString();
            return false;
        }
    }
    cell.type = attributes.value(QLatin1String("t")).toString();
    cell.style = attributes.value(QLatin1String("s")).toInt();
    while (!reader.atEnd()) {
        // Each child is read to its end, so the first end met is the cell's own.
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (reader.name() == u"v") {
                cell.value = reader.readElementText(QXmlStreamReader::SkipChildElements);
            } else if (reader.name() == u"is") {
                cell.hasInline = true;
                cell.inlineText = readRichText(reader);
            } else {
                reader.skipCurrentElement(); // <f> and extensions
            }
        } else if (token == QXmlStreamReader::EndElement) {
            break;
        }
    }
    if (reader.hasError())
        return false;
    QString text;
    if (!cellText(cell, *reading, &text)) {
        reading->badCell = attributes.value(QLatin1String("r")).toString();
        if (reading->badCell.isEmpty())
            reading->badCell = QStringLiteral("riga %1").arg(line);
        return false;
    }
    *nextColumn = cell.column + 1;
    if (!reading->rows.set(cell.column, text)) {
        reading->tooManyCells = true;
        return false;
    }
    return true;
}

} // namespace

bool readSheet(QXmlStreamReader& reader, SheetReading* reading)
{
    std::int64_t cells = 0;
    std::int64_t line = 0;
    std::int64_t nextColumn = 0;
    bool inRow = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"row" && inRow) {
            reading->rows.endRow();
            inRow = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"row") {
            const QStringView number = reader.attributes().value(QLatin1String("r"));
            if (number.isEmpty()) {
                ++line;
            } else {
                bool ok = false;
                line = number.toLongLong(&ok);
                if (!ok || line < 1 || line > 1048576) {
                    reading->badCell = number.toString();
                    return false;
                }
            }
            reading->rows.beginRow(line);
            nextColumn = 0;
            inRow = true;
        } else if (reader.name() == u"c" && inRow) {
            if (++cells > sheet::kMaxCells) {
                reading->tooManyCells = true;
                return false;
            }
            if (!readCell(reader, reading, line, &nextColumn))
                return false;
        }
    }
    return !reader.hasError();
}

} // namespace statements::xlsx
