#pragma once

// The XML parts of an XLSX workbook, each read by a QXmlStreamReader over the part's bytes
// (xlsxtable.cpp opens the ZIP container and hands them over). Elements are matched by their local
// name, so a part written with prefixes (x:c) or in the strict namespaces reads alike. Each reader
// returns false on content it cannot take; the XML reader's own error is left in the reader.

#include "sheetcells_p.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <QXmlStreamReader>

namespace statements::xlsx
{

// Text with the _xHHHH_ escapes of characters XML cannot carry decoded ("_x000D_" a carriage
// return, "_x005F_" the underscore itself).
QString decodeEscapes(const QString& text);
// The text of the element the reader stands on (a shared string's <si>, an inline <is>): its <t>
// runs joined, phonetic guides (<rPh>) left out. Ends on the element's end.
QString readRichText(QXmlStreamReader& reader);

struct Relationship {
    QString id;
    QString type;
    QString target;
};
// A .rels part; external targets are left out.
bool readRelationships(QXmlStreamReader& reader, QVector<Relationship>* relationships);

struct SheetEntry {
    QString relationId;
    bool visible = true;
};
struct WorkbookSheets {
    QVector<SheetEntry> sheets; // in the workbook's tab order
    bool date1904 = false;
};
bool readWorkbook(QXmlStreamReader& reader, WorkbookSheets* workbook);

// The shared strings, each the text of its runs joined (phonetic guides left out). More than
// sheet::kMaxCells of them fails with *tooMany set.
bool readSharedStrings(QXmlStreamReader& reader, QStringList* strings, bool* tooMany);

// What a cell's style makes of its number: the number itself, a date (a date or date and time
// format), or a time of day.
enum class CellKind : unsigned char { Number, Date, Time };
// The kind of a number format's code: quoted text, escaped characters and colours aside, d or y
// make a date, h or s a time, m alone (a month) a date.
CellKind kindOfFormat(QStringView code);
// The kind of each cell style (the cellXfs, by index), built-in formats included.
bool readStyles(QXmlStreamReader& reader, QVector<CellKind>* styles);

// The 0-based column and the row of a reference such as "B12", within the largest sheet a
// spreadsheet holds (XFD1048576); false for anything else.
bool parseReference(QStringView reference, std::int64_t* column, std::int64_t* row);

struct SheetReading {
    const QStringList& strings;
    const QVector<CellKind>& styles;
    bool date1904 = false;
    sheet::RowCollector rows;
    bool tooManyCells = false;
    QString badCell; // the reference or value of a cell that cannot be read
};
// The sheet's cells into reading->rows. Fails with tooManyCells past sheet::kMaxCells cells or
// places, with badCell on a reference outside the sheet or a shared string that is not there.
bool readSheet(QXmlStreamReader& reader, SheetReading* reading);

} // namespace statements::xlsx
