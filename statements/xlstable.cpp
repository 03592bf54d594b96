/*
 * Turns the first worksheet of an XLS file into a StatementTable of text cells, or into an Error
 * holding a message for the user and a technical detail. The checks run from cheap to costly: the
 * file's size, the cell places its raw bytes declare, and only then FreeXL's opening, the password
 * flag and the sheet count. Each cell passes through cellText, which settles how numbers and dates
 * are written, and a RowCollector gathers the rows and refuses cells past its limit. The first
 * failure ends the read, so a partial table is not returned.
 */
#include "biffdimensions_p.h"
#include "sheetcells_p.h"
#include "statements/spreadsheettable.h"

#include <QFile>
#include <QFileInfo>
#include <freexl.h>
#include <memory>

// A BIFF workbook (Excel 97 to 2003, and the older ones FreeXL reads), through FreeXL, which
// reads the compound file, the shared strings and the formats, and tells a date cell itself.
namespace statements
{

namespace
{

// Lets a unique_ptr close the FreeXL handle on whichever path readXls returns; a null handle is
// not passed to it.
struct HandleClose {
    void operator()(const void* handle) const { freexl_close(handle); }
};
using Handle = std::unique_ptr<const void, HandleClose>;

platform::Error unreadable(const QString& name, const QString& detail)
{
    return {QStringLiteral("Il file \"%1\" non è un file XLS leggibile: è danneggiato o non è un "
                           "foglio di Excel.")
                .arg(name),
            detail};
}

// FreeXL gives dates as "yyyy-mm-dd", dates with a time as "yyyy-mm-dd hh:mm:ss".
QString dateText(const char* text)
{
    const QString iso = QString::fromUtf8(text);
    // Only the first ten characters are parsed, so "2024-03-05 14:30:00" is taken as 5 March 2024
    // and loses its time; text that holds no valid date comes back whole.
    const QDate date = QDate::fromString(iso.left(10), Qt::ISODate);
    return date.isValid() ? sheet::dayMonthYear(date) : iso;
}

QString cellText(const FreeXL_CellValue& value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
        return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return sheet::plainNumber(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        return value.value.text_value ? QString::fromUtf8(value.value.text_value) : QString();
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        return value.value.text_value ? dateText(value.value.text_value) : QString();
    // An empty cell, like any type not listed above, becomes empty text.
    default:
        return {};
    }
}

} // namespace

platform::Result<StatementTable> readXls(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // Must come before readAll, which takes the whole file into memory.
    if (info.size() > sheet::kMaxPartBytes)
        return sheet::tooLarge(QStringLiteral("Il file \"%1\"").arg(name));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return platform::Error{QStringLiteral("Impossibile leggere il file \"%1\".").arg(name),
                               file.errorString()};
    const auto places = biff::declaredCellPlaces(file.readAll());
    file.close();
    if (!places)
        return unreadable(name, QStringLiteral("no compound file with a workbook stream"));
    // Tested before freexl_open, so a sheet that declares too many places is refused before FreeXL
    // loads it.
    if (*places > sheet::kMaxCells)
        return sheet::tooManyCells(QStringLiteral("Il file \"%1\"").arg(name));
    const void* opened = nullptr;
    const int status = freexl_open(QFile::encodeName(path).constData(), &opened);
    // Owns the handle from here on, so the early returns below close it too; opened stays usable
    // as a plain copy.
    const Handle handle(opened);
    if (status != FREEXL_OK)
        return unreadable(name, QStringLiteral("freexl_open: %1").arg(status));

    unsigned int value = 0;
    if (freexl_get_info(opened, FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK &&
        value == FREEXL_BIFF_OBFUSCATED)
        return platform::Error{QStringLiteral("Il file \"%1\" è protetto da una password: salvarlo "
                                              "senza password e importarlo di nuovo.")
                                   .arg(name),
                               QStringLiteral("BIFF password")};
    if (freexl_get_info(opened, FREEXL_BIFF_SHEET_COUNT, &value) != FREEXL_OK || value == 0)
        return platform::Error{
            QStringLiteral("Il file \"%1\" non contiene alcun foglio di lavoro.").arg(name),
            QStringLiteral("no worksheet")};
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(opened, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(opened, &rows, &columns) != FREEXL_OK)
        return unreadable(name, QStringLiteral("first worksheet"));

    sheet::RowCollector collector;
    for (unsigned int row = 0; row < rows; ++row) {
        // FreeXL counts rows from 0 and the collector is given them from 1, so row 0 begins as 1;
        // columns stay counted from 0.
        collector.beginRow(std::int64_t(row) + 1);
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            const int got = freexl_get_cell_value(opened, row, column, &cell);
            if (got != FREEXL_OK)
                return unreadable(name,
                                  QStringLiteral("cell %1,%2: %3").arg(row).arg(column).arg(got));
            if (!collector.set(column, cellText(cell)))
                return sheet::tooManyCells(QStringLiteral("Il foglio"));
        }
        collector.endRow();
    }
    return collector.take();
}

} // namespace statements
