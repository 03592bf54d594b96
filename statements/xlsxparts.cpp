/*
 * Reads the XML parts of an XLSX workbook (relationships, sheet list, shared strings, styles) from
 * a reader the caller supplies, and parses cell references. Each part reader makes one forward
 * pass and returns false when the XML is broken, leaving in the caller's output what it had
 * gathered until then. Shared strings go through readRichText and decodeEscapes; styles become one
 * CellKind each, by kindOfFormat for formats the file defines and by builtInKind for the rest. No
 * state is kept between calls.
 */
#include "xlsxparts_p.h"

#include <QDate>
#include <QMap>

namespace statements::xlsx
{

namespace
{

constexpr std::int64_t kLastColumn = 16384; // XFD
constexpr std::int64_t kLastRow = 1048576;
// Styles past this many are taken as plain numbers: a spreadsheet keeps fewer.
constexpr qsizetype kMaxStyles = 65536;

// An XML boolean may be written either way; an attribute left out gives an empty view and counts
// as false.
bool isTrue(QStringView value)
{
    return value == u"1" || value == u"true";
}

// Decides by number alone, for ids whose format the file does not spell out. 22 holds a date with
// a time and counts as a date; an id outside these ranges is a plain number.
CellKind builtInKind(int id)
{
    if ((id >= 14 && id <= 17) || id == 22)
        return CellKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return CellKind::Time;
    return CellKind::Number;
}

// Whether the text inside [ ] of a format is an elapsed time ([h], [mm], [ss]) rather than a
// colour or a locale.
bool isElapsedTime(QStringView inside)
{
    // Without this the loop below would find nothing to object to and take "[]" for an elapsed
    // time.
    if (inside.isEmpty())
        return false;
    for (const QChar c : inside) {
        const QChar lower = c.toLower();
        if (lower != QLatin1Char('h') && lower != QLatin1Char('m') && lower != QLatin1Char('s'))
            return false;
    }
    return true;
}

} // namespace

// Text may hold characters XML cannot carry, written as _xHHHH_ ("_x000D_" a carriage return,
// "_x005F_" the underscore itself).
QString decodeEscapes(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('_') && i + 6 < text.size() && text[i + 1] == QLatin1Char('x') &&
            text[i + 6] == QLatin1Char('_')) {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            // Half a surrogate pair is no character by itself, so such an escape stays in the text
            // as written.
            if (ok && !QChar::isSurrogate(code)) {
                decoded += QChar(char16_t(code));
                // With the loop's own step this passes all seven characters, so what was decoded
                // is not read again: "_x005F_x000D_" gives the literal text "_x000D_".
                i += 6;
                continue;
            }
        }
        decoded += text[i];
    }
    return decoded;
}

// The text of the element the reader stands on (a shared string's <si>, an inline <is>): its
// <t> runs joined, phonetic guides (<rPh>) left out. Ends on the element's end.
QString readRichText(QXmlStreamReader& reader)
{
    QString text;
    // Counts the open elements below the starting one. Reading a <t> or skipping a phonetic
    // element also consumes its end tag, so neither is counted.
    int depth = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (reader.name() == u"t")
                text += reader.readElementText(QXmlStreamReader::SkipChildElements);
            else if (reader.name() == u"rPh" || reader.name() == u"phoneticPr")
                reader.skipCurrentElement();
            else
                ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth-- == 0)
                break;
        }
    }
    return decodeEscapes(text);
}

bool readRelationships(QXmlStreamReader& reader, QVector<Relationship>* relationships)
{
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        // An external target lies outside the package, so there is no part to look up for it.
        if (attributes.value(QLatin1String("TargetMode")) == u"External")
            continue;
        relationships->push_back({attributes.value(QLatin1String("Id")).toString(),
                                  attributes.value(QLatin1String("Type")).toString(),
                                  attributes.value(QLatin1String("Target")).toString()});
    }
    return !reader.hasError();
}

bool readWorkbook(QXmlStreamReader& reader, WorkbookSheets* workbook)
{
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == u"workbookPr") {
            workbook->date1904 = isTrue(attributes.value(QLatin1String("date1904")));
        } else if (reader.name() == u"sheet") {
            SheetEntry entry;
            const QStringView state = attributes.value(QLatin1String("state"));
            // A hidden sheet is still listed, only marked, so the entries keep the workbook's
            // order.
            entry.visible = state != u"hidden" && state != u"veryHidden";
            // The relationship's id is the attribute "id" of the relationships' namespace.
            for (const QXmlStreamAttribute& attribute : attributes) {
                // The ending is compared because the transitional and strict forms of the format
                // use different namespaces that both end so.
                if (attribute.name() == u"id" &&
                    attribute.namespaceUri().endsWith(u"relationships"))
                    entry.relationId = attribute.value().toString();
            }
            workbook->sheets.push_back(entry);
        }
    }
    return !reader.hasError();
}

bool readSharedStrings(QXmlStreamReader& reader, QStringList* strings, bool* tooMany)
{
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"si")
            continue;
        // Sets tooMany so that the caller can tell this false from the one for broken XML.
        if (strings->size() >= sheet::kMaxCells) {
            *tooMany = true;
            return false;
        }
        // Cells refer to shared strings by position, so an empty <si> must still add its empty
        // string.
        strings->push_back(readRichText(reader));
    }
    return !reader.hasError();
}

// Looks for date and time letters outside quoted text, escapes and brackets. An "m" may mean month
// or minutes, so it is only noted here and settled once the section has been read.
CellKind kindOfFormat(QStringView code)
{
    bool date = false;
    bool time = false;
    bool month = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (c == QLatin1Char(';'))
            break; // the first section, for positive numbers, decides
        if (c == QLatin1Char('"')) {
            const qsizetype close = code.indexOf(QLatin1Char('"'), i + 1);
            // A quote that is never closed ends the scan.
            i = close < 0 ? code.size() : close;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i; // the next character is shown as it is, or is padding
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = code.indexOf(QLatin1Char(']'), i + 1);
            const qsizetype end = close < 0 ? code.size() : close;
            time = time || isElapsedTime(code.mid(i + 1, end - i - 1));
            i = end;
        } else if (c == QLatin1Char('d') || c == QLatin1Char('y')) {
            date = true;
        } else if (c == QLatin1Char('h') || c == QLatin1Char('s')) {
            time = true;
        } else if (c == QLatin1Char('m')) {
            month = true;
        }
    }
    // A date letter wins over a time, so "dd/mm/yyyy hh:mm" is a date. "mm" alone is a month,
    // while in "mm:ss" the seconds make it minutes and the result a time.
    if (date || (month && !time))
        return CellKind::Date;
    return time ? CellKind::Time : CellKind::Number;
}

bool readStyles(QXmlStreamReader& reader, QVector<CellKind>* styles)
{
    QMap<int, CellKind> customFormats;
    QVector<int> formatOfStyle;
    int cellXfsDepth = -1;
    int depth = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // Back at the depth outside <cellXfs>, its <xf> entries are over.
            if (--depth == cellXfsDepth)
                cellXfsDepth = -1;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == u"numFmt") {
            customFormats.insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                                 kindOfFormat(attributes.value(QLatin1String("formatCode"))));
        } else if (reader.name() == u"cellXfs") {
            // Cells refer to the <xf> entries of this list by position. Other lists, such as
            // cellStyleXfs, hold <xf> too, so only direct children of this element, two levels
            // below the depth kept here, are taken.
            cellXfsDepth = depth - 1;
        } else if (reader.name() == u"xf" && cellXfsDepth >= 0 && depth == cellXfsDepth + 2 &&
                   formatOfStyle.size() < kMaxStyles) {
            formatOfStyle.push_back(attributes.value(QLatin1String("numFmtId")).toInt());
        }
    }
    styles->clear();
    // Resolved after the whole part is read, so the order of formats and styles in it does not
    // matter; a format the file defines comes before the built-in meaning of the same id.
    for (const int id : formatOfStyle)
        styles->push_back(customFormats.value(id, builtInKind(id)));
    return !reader.hasError();
}

// Gives the column from 0 and the row from 1: "B12" becomes column 1, row 12. On false both
// outputs are left untouched.
bool parseReference(QStringView reference, std::int64_t* column, std::int64_t* row)
{
    qsizetype i = 0;
    std::int64_t letters = 0;
    // Letters are digits in base 26 with A as 1, so "XFD" is 24*676 + 6*26 + 4 = 16384, the last
    // column. Stopping at four letters keeps the sum small, and four already exceed the limit.
    for (; i < reference.size() && i < 4; ++i) {
        const char16_t c = reference[i].unicode();
        if (c < u'A' || c > u'Z')
            break;
        letters = letters * 26 + (c - u'A' + 1);
    }
    if (i == 0 || letters > kLastColumn || i == reference.size() || reference.size() - i > 7)
        return false;
    bool ok = false;
    const std::int64_t number = reference.mid(i).toLongLong(&ok);
    // toLongLong would accept a sign, as in "A+5", so the first character after the letters must
    // itself be a digit.
    if (!ok || !reference[i].isDigit() || number < 1 || number > kLastRow)
        return false;
    *column = letters - 1;
    *row = number;
    return true;
}

} // namespace statements::xlsx
