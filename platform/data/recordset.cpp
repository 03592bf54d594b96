#include "platform/data/recordset.h"

#include "platform/core/displayformat.h"
#include "recordsetdata_p.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <sqlite3.h>

namespace platform
{

namespace
{

constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
constexpr double kLargestAmount = 1e13;
// QDate's Julian day of 1970-01-01.
constexpr std::int64_t kJulianDayOfUnixEpoch = 2440588;

const QString kUpdateFailed = QStringLiteral("Impossibile salvare la riga nel file dei dati.");
const QString kAddFailed = QStringLiteral("Impossibile aggiungere la riga al file dei dati.");
const QString kDeleteFailed = QStringLiteral("Impossibile eliminare la riga dal file dei dati.");
const QString kRowGone = QStringLiteral("La riga non esiste più nel file dei dati.");
const QString kUpdateConflict =
    QStringLiteral("La riga è stata modificata da un altro programma dopo la lettura: le modifiche "
                   "non sono state salvate.");
const QString kDeleteConflict =
    QStringLiteral("La riga è stata modificata da un altro programma dopo la lettura: non è stata "
                   "eliminata.");

const QString kDeleteManyFailed =
    QStringLiteral("Impossibile eliminare le righe dal file dei dati: nessuna riga è stata "
                   "eliminata.");
const QString kDeleteManyConflict =
    QStringLiteral("Una delle righe è stata modificata da un altro programma dopo la lettura: "
                   "nessuna riga è stata eliminata.");
const QString kUndoFailed = QStringLiteral("Impossibile annullare la modifica nel file dei dati.");
const QString kRedoFailed = QStringLiteral("Impossibile ripetere la modifica nel file dei dati.");
const QString kUndoConflict =
    QStringLiteral("Impossibile annullare la modifica: nel frattempo la riga è stata cambiata da "
                   "un altro programma. Il file dei dati non è stato modificato.");
const QString kUndoConflictMany =
    QStringLiteral("Impossibile annullare la modifica: nel frattempo una delle righe è stata "
                   "cambiata da un altro programma. Il file dei dati non è stato modificato.");
const QString kRedoConflict =
    QStringLiteral("Impossibile ripetere la modifica: nel frattempo la riga è stata cambiata da "
                   "un altro programma. Il file dei dati non è stato modificato.");
const QString kRedoConflictMany =
    QStringLiteral("Impossibile ripetere la modifica: nel frattempo una delle righe è stata "
                   "cambiata da un altro programma. Il file dei dati non è stato modificato.");

const QString kGenericReadFailure = QStringLiteral("Errore nell'accesso al file dei dati.");

// The operation's own message, keeping the cause a failure of the file named (disk full, held by
// another program, read-only).
Error withMessage(Error error, const QString& userMessage)
{
    return restated(std::move(error), userMessage);
}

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

int digit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

QString utf8Text(sqlite3_stmt* stmt, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
}

bool isNoValue(const QVariant& value)
{
    return !value.isValid() || value.isNull();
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

// A stored integer or real is the number memory holds: an integer only when the double is that
// very integer, so a large one changed in its last digits is not taken for the same.
bool storedNumberIs(sqlite3_stmt* stmt, int c, double expected)
{
    if (std::isnan(expected))
        return false;
    if (sqlite3_column_type(stmt, c) != SQLITE_INTEGER)
        return sqlite3_column_double(stmt, c) == expected;
    const sqlite3_int64 stored = sqlite3_column_int64(stmt, c);
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (!(expected >= -kTwoTo63 && expected < kTwoTo63))
        return false;
    return double(stored) == expected && std::int64_t(expected) == stored;
}

} // namespace

std::optional<std::int32_t> isoDateToJulianDay(const char* text, int length)
{
    if (length != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    int parts[8];
    static constexpr int kDigitAt[] = {0, 1, 2, 3, 5, 6, 8, 9};
    for (int i = 0; i < 8; ++i) {
        parts[i] = digit(text[kDigitAt[i]]);
        if (parts[i] < 0)
            return std::nullopt;
    }
    const int year = parts[0] * 1000 + parts[1] * 100 + parts[2] * 10 + parts[3];
    const int month = parts[4] * 10 + parts[5];
    const int day = parts[6] * 10 + parts[7];
    // QDate has no year 0.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return std::nullopt;
    return std::int32_t(daysFromCivil(year, month, day) + kJulianDayOfUnixEpoch);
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

// --- loading ---

Status RecordSet::Data::load(std::shared_ptr<SqliteConnection> source,
                             const RecordSourceQuery& sourceQuery, const QVector<ColumnInfo>& infos)
{
    if (auto begun = beginLoad(std::move(source), sourceQuery, infos); !begun)
        return begun;
    return readRows(*connection);
}

Status RecordSet::Data::beginLoad(std::shared_ptr<SqliteConnection> source,
                                  const RecordSourceQuery& sourceQuery,
                                  const QVector<ColumnInfo>& infos)
{
    connection = std::move(source);
    query = sourceQuery;
    if (auto taken = takeDataVersion(); !taken)
        return taken;
    if (auto named = chooseRowidName(infos); !named)
        return named;
    declareFields(infos);
    return checkReplacingConstraints();
}

Status RecordSet::Data::takeDataVersion()
{
    // Taken before the rows: a commit of another program in between makes the next write see a
    // change, never miss one.
    auto version = readDataVersion();
    if (!version)
        return withMessage(version.error(), readFailedMessage());
    dataVersion = version.value();
    rowsWrittenSeen = connection->rowsWritten(query.table);
    return {};
}

Status RecordSet::Data::checkReplacingConstraints()
{
    auto statement = connection->prepare(
        "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
    if (!statement)
        return withMessage(statement.error(), readFailedMessage());
    SqliteStatement& select = statement.value();
    if (auto bound = select.bindText(1, query.table.toUtf8()); !bound)
        return withMessage(bound.error(), readFailedMessage());
    auto stepped = select.step();
    if (!stepped)
        return withMessage(stepped.error(), readFailedMessage());
    // The word alone is enough to be careful: a default text or a name holding it only costs a
    // re-read where memory would have done.
    if (stepped.value())
        memoryIsFile &=
            !utf8Text(select.handle(), 0).contains(QLatin1String("replace"), Qt::CaseInsensitive);
    return {};
}

Status RecordSet::Data::chooseRowidName(const QVector<ColumnInfo>& infos)
{
    // A table may have a field called rowid; one of SQLite's three names still reaches it.
    for (const char* candidate : {"rowid", "_rowid_", "oid"}) {
        bool shadowed = false;
        for (const ColumnInfo& info : infos)
            shadowed |= info.name.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0;
        if (!shadowed) {
            rowidName = candidate;
            return {};
        }
    }
    return Error{readFailedMessage(),
                 QStringLiteral("the table's fields hide every name of the rowid")};
}

void RecordSet::Data::declareFields(const QVector<ColumnInfo>& infos)
{
    selectSql = "SELECT " + rowidName;
    for (const ColumnInfo& info : infos) {
        fields.push_back(Field{info.name, fieldKindOf(info.declaredType)});
        columns.emplace_back();
        columns.back().kind = fields.back().kind;
        selectSql += ", " + quoteIdentifier(info.name);
    }
    // Always read in rowid order; an ordering query's order is put in memory once read (sortRows).
    selectSql += " FROM " + quoteIdentifier(query.table) + " ORDER BY " + rowidName;
}

QString RecordSet::Data::readFailedMessage() const
{
    return QStringLiteral("Impossibile leggere la tabella \"%1\".").arg(query.table);
}

Status RecordSet::Data::readRows(SqliteConnection& from)
{
    const QString readFailed = readFailedMessage();
    auto prepared = from.prepare(selectSql);
    if (!prepared)
        return withMessage(prepared.error(), readFailed);
    reserveRows(from);
    sqlite3_stmt* stmt = prepared.value().handle();
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            return from.error(readFailed, "step");
        readRow(stmt);
    }
    releaseSpareCapacity();
    orderRows();
    return {};
}

void RecordSet::Data::reserveRows(SqliteConnection& from)
{
    // SQLite counts a table's rows from its pages without reading them. Columns that grew by
    // doubling would be copied at each step and once more to give the spare room back, and each
    // copy touches new memory the system has to hand over page by page. Only a hint: a row
    // written meanwhile by another program is read all the same.
    auto counted = from.prepare("SELECT count(*) FROM " + quoteIdentifier(query.table));
    if (!counted)
        return;
    auto stepped = counted.value().step();
    if (!stepped || !stepped.value())
        return;
    const auto rows = std::size_t(sqlite3_column_int64(counted.value().handle(), 0));
    rowids.reserve(rows);
    for (RecordColumn& column : columns) {
        switch (column.kind) {
        case FieldKind::Number:
            column.numbers.reserve(rows);
            break;
        case FieldKind::Date:
            column.days.reserve(rows);
            break;
        case FieldKind::Text:
            column.textStart.reserve(rows);
            column.textLength.reserve(rows);
            break;
        }
    }
}

void RecordSet::Data::readRow(sqlite3_stmt* stmt)
{
    const std::int64_t rowid = sqlite3_column_int64(stmt, 0);
    rowids.push_back(rowid);
    for (std::size_t f = 0; f < columns.size(); ++f) {
        RecordColumn& column = columns[f];
        const int c = int(f) + 1;
        const int type = sqlite3_column_type(stmt, c);
        if (type == SQLITE_BLOB)
            column.storedBlobs.insert(rowid);
        else if ((type == SQLITE_INTEGER || type == SQLITE_FLOAT) &&
                 column.kind != FieldKind::Number)
            column.storedNumbers.emplace(rowid, sqlite3_column_double(stmt, c));
        switch (column.kind) {
        case FieldKind::Number:
            readNumber(column, rowid, stmt, c, type);
            break;
        case FieldKind::Date:
            readDate(column, rowid, stmt, c, type);
            break;
        case FieldKind::Text:
            readText(column, stmt, c, type);
            break;
        }
    }
}

void RecordSet::Data::readNumber(RecordColumn& column, std::int64_t rowid, sqlite3_stmt* stmt,
                                 int c, int type)
{
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        column.numbers.push_back(sqlite3_column_double(stmt, c));
        return;
    }
    column.numbers.push_back(kNoNumber);
    if (type != SQLITE_NULL)
        column.raw.emplace(rowid, utf8Text(stmt, c));
}

void RecordSet::Data::readDate(RecordColumn& column, std::int64_t rowid, sqlite3_stmt* stmt, int c,
                               int type)
{
    if (type == SQLITE_NULL) {
        column.days.push_back(RecordColumn::kNoDate);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
    const int length = sqlite3_column_bytes(stmt, c);
    const auto day = text && type == SQLITE_TEXT ? isoDateToJulianDay(text, length)
                                                 : std::optional<std::int32_t>();
    if (day) {
        column.days.push_back(*day);
    } else {
        column.days.push_back(RecordColumn::kRawDate);
        column.raw.emplace(rowid, QString::fromUtf8(text, length));
    }
}

void RecordSet::Data::readText(RecordColumn& column, sqlite3_stmt* stmt, int c, int type)
{
    if (type == SQLITE_NULL) {
        column.textStart.push_back(0);
        column.textLength.push_back(RecordColumn::kNoText);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
    const int length = sqlite3_column_bytes(stmt, c);
    column.textStart.push_back(arena.size());
    column.textLength.push_back(std::uint32_t(length));
    arena.insert(arena.end(), text, text + length);
}

void RecordSet::Data::releaseSpareCapacity()
{
    // The vectors grew by doubling while the rows came in; what is shown for as long as the
    // account is in view keeps only what it holds. A row added later grows them again.
    rowids.shrink_to_fit();
    arena.shrink_to_fit();
    for (RecordColumn& column : columns) {
        column.numbers.shrink_to_fit();
        column.days.shrink_to_fit();
        column.textStart.shrink_to_fit();
        column.textLength.shrink_to_fit();
    }
}

void RecordSet::Data::orderRows()
{
    if (query.orderField.isEmpty())
        return;
    for (int f = 0; f < int(fields.size()); ++f) {
        if (fields[f].name.compare(query.orderField, Qt::CaseInsensitive) == 0) {
            sortRows(f, query.descending);
            return;
        }
    }
}

// --- converting values for writing ---

namespace
{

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
        if (text.trimmed().isEmpty())
            return cell;
        if (auto raw = keptRaw(text, storedRaw))
            return *raw;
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
        if (text.trimmed().isEmpty())
            return cell;
        if (auto raw = keptRaw(text, storedRaw))
            return *raw;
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

Result<RecordCell> RecordSet::Data::convert(int field, const QVariant& value,
                                            const QString* storedRaw) const
{
    if (isNoValue(value))
        return RecordCell();
    switch (fields[field].kind) {
    case FieldKind::Date:
        return dateCell(fields[field], value, storedRaw);
    case FieldKind::Number:
        return numberCell(fields[field], value, storedRaw);
    case FieldKind::Text:
        return textCell(fields[field], value);
    }
    return RecordCell();
}

Result<std::vector<RecordCell>> RecordSet::Data::convertRow(const QVector<QVariant>& values,
                                                            int row) const
{
    if (values.size() != fields.size())
        return Error{
            kUpdateFailed,
            QStringLiteral("%1 values for %2 fields").arg(values.size()).arg(fields.size())};
    std::vector<RecordCell> cells;
    cells.reserve(values.size());
    for (int f = 0; f < int(fields.size()); ++f) {
        const QString* storedRaw = nullptr;
        if (row >= 0) {
            const RecordColumn& column = columns[f];
            const bool isRaw =
                (column.kind == FieldKind::Date && column.days[row] == RecordColumn::kRawDate) ||
                (column.kind == FieldKind::Number && std::isnan(column.numbers[row]));
            if (isRaw) {
                const auto it = column.raw.find(rowids[row]);
                if (it != column.raw.end())
                    storedRaw = &it->second;
            }
        }
        auto cell = convert(f, values[f], storedRaw);
        if (!cell)
            return cell.error();
        cells.push_back(std::move(cell.value()));
    }
    return cells;
}

namespace
{

Status bindCell(SqliteStatement& statement, int index, const RecordCell& cell)
{
    switch (cell.kind) {
    case RecordCell::Kind::Null:
        return statement.bindNull(index);
    case RecordCell::Kind::Number:
        return statement.bindDouble(index, cell.number);
    case RecordCell::Kind::Date:
    case RecordCell::Kind::Text:
    case RecordCell::Kind::Raw:
        return statement.bindText(index, cell.text);
    }
    return {};
}

} // namespace

Status RecordSet::Data::bindRow(SqliteStatement& statement,
                                const std::vector<RecordCell>& cells) const
{
    for (int i = 0; i < int(cells.size()); ++i) {
        if (auto bound = bindCell(statement, i + 1, cells[i]); !bound)
            return bound;
    }
    return {};
}

RecordCell RecordSet::Data::cellAt(int field, int row) const
{
    const RecordColumn& column = columns[field];
    RecordCell cell;
    const auto rawText = [&] {
        const auto it = column.raw.find(rowids[row]);
        if (it != column.raw.end()) {
            cell.kind = RecordCell::Kind::Raw;
            cell.text = it->second.toUtf8();
        }
    };
    switch (column.kind) {
    case FieldKind::Number:
        if (std::isnan(column.numbers[row])) {
            rawText();
        } else {
            cell.kind = RecordCell::Kind::Number;
            cell.number = column.numbers[row];
        }
        break;
    case FieldKind::Date:
        if (column.days[row] == RecordColumn::kRawDate) {
            rawText();
        } else if (column.days[row] != RecordColumn::kNoDate) {
            cell.kind = RecordCell::Kind::Date;
            cell.day = column.days[row];
        }
        break;
    case FieldKind::Text:
        if (column.textLength[row] != RecordColumn::kNoText) {
            cell.kind = RecordCell::Kind::Text;
            cell.text =
                QByteArray(arena.data() + column.textStart[row], qsizetype(column.textLength[row]));
        }
        break;
    }
    return cell;
}

bool RecordSet::Data::storedMatches(int field, int row, sqlite3_stmt* stmt, int c) const
{
    const RecordColumn& column = columns[field];
    const std::int64_t rowid = rowids[row];
    const int type = sqlite3_column_type(stmt, c);
    const bool isNumber = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    if ((type == SQLITE_BLOB) != (column.storedBlobs.count(rowid) > 0))
        return false;
    const auto storedNumber = column.storedNumbers.find(rowid);
    if (column.kind != FieldKind::Number &&
        isNumber != (storedNumber != column.storedNumbers.end()))
        return false;
    if (type == SQLITE_NULL)
        return cellAt(field, row).kind == RecordCell::Kind::Null;
    if (isNumber)
        return storedNumberIs(
            stmt, c, column.kind == FieldKind::Number ? column.numbers[row] : storedNumber->second);

    // Text or blob: its bytes against what memory keeps of them.
    const void* data = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, c))
                                           : sqlite3_column_blob(stmt, c);
    const auto* bytes = static_cast<const char*>(data);
    const int length = sqlite3_column_bytes(stmt, c);
    const auto rawIs = [&] {
        const auto it = column.raw.find(rowid);
        return it != column.raw.end() && it->second == QString::fromUtf8(bytes, length);
    };
    switch (column.kind) {
    case FieldKind::Number:
        return std::isnan(column.numbers[row]) && rawIs();
    case FieldKind::Date: {
        const std::int32_t day = column.days[row];
        if (day == RecordColumn::kRawDate)
            return rawIs();
        if (day == RecordColumn::kNoDate || type != SQLITE_TEXT || !bytes)
            return false;
        // The one text a read turns into this day is its own yyyy-mm-dd.
        return isoDateToJulianDay(bytes, length) == day;
    }
    case FieldKind::Text:
        return column.textLength[row] == std::uint32_t(length) &&
               (length == 0 ||
                std::memcmp(arena.data() + column.textStart[row], bytes, std::size_t(length)) == 0);
    }
    return false;
}

namespace
{

// A stored value of a row statement's column, as the file holds it. withNumberText: a number
// keeps the text SQLite gives for it too, which only a date or text field shows.
StoredValue storedValueOf(sqlite3_stmt* stmt, int c, bool withNumberText)
{
    StoredValue value;
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_NULL:
        return value;
    case SQLITE_INTEGER:
        value.type = StoredValue::Type::Integer;
        value.integer = sqlite3_column_int64(stmt, c);
        break;
    case SQLITE_FLOAT:
        value.type = StoredValue::Type::Real;
        value.real = sqlite3_column_double(stmt, c);
        break;
    case SQLITE_BLOB: {
        value.type = StoredValue::Type::Blob;
        const auto* blob = static_cast<const char*>(sqlite3_column_blob(stmt, c));
        value.bytes = QByteArray(blob, sqlite3_column_bytes(stmt, c));
        return value;
    }
    default:
        value.type = StoredValue::Type::Text;
        break;
    }
    // A number field shows the number alone; turning a real into text is a formatting of its
    // own, a good part of keeping a deleted row.
    if (value.type != StoredValue::Type::Text && !withNumberText)
        return value;
    // After the typed read: the text SQLite gives a number is what a read keeps of it in a date
    // or text field.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
    value.bytes = QByteArray(text, sqlite3_column_bytes(stmt, c));
    return value;
}

// The fields of a row statement from its column first on. Every row compared with another goes
// through here, so both hold a number's text or neither does.
StoredRow storedRowOf(sqlite3_stmt* stmt, const std::vector<RecordColumn>& columns, int first = 0)
{
    StoredRow row;
    row.reserve(columns.size());
    for (std::size_t f = 0; f < columns.size(); ++f)
        row.push_back(storedValueOf(stmt, first + int(f), columns[f].kind != FieldKind::Number));
    return row;
}

Status bindStored(SqliteStatement& statement, int index, const StoredValue& value)
{
    switch (value.type) {
    case StoredValue::Type::Null:
        return statement.bindNull(index);
    case StoredValue::Type::Integer:
        return statement.bindInt64(index, value.integer);
    case StoredValue::Type::Real:
        return statement.bindDouble(index, value.real);
    case StoredValue::Type::Text:
        return statement.bindText(index, value.bytes);
    case StoredValue::Type::Blob:
        return statement.bindBlob(index, value.bytes);
    }
    return {};
}

} // namespace

Result<SqliteStatement*> RecordSet::Data::rowByRowid()
{
    return statement(rowStatement, [this] {
        QByteArray sql = "SELECT ";
        for (int f = 0; f < int(fields.size()); ++f)
            sql += (f ? ", " : "") + quoteIdentifier(fields[f].name);
        return sql + " FROM " + quoteIdentifier(query.table) + " WHERE " + rowidName + " = ?1";
    });
}

Result<RecordSet::Data::FileRow> RecordSet::Data::fileRow(int row, StoredRow* stored)
{
    auto statement = rowByRowid();
    if (!statement)
        return statement.error();
    SqliteStatement& select = *statement.value();
    if (auto bound = select.bindInt64(1, rowids[row]); !bound)
        return bound.error();
    auto stepped = select.step();
    if (!stepped)
        return stepped.error();
    FileRow state = FileRow::Gone;
    if (stepped.value()) {
        state = FileRow::Unchanged;
        for (int f = 0; f < int(fields.size()) && state == FileRow::Unchanged; ++f) {
            if (!storedMatches(f, row, select.handle(), f))
                state = FileRow::Changed;
        }
        if (stored)
            *stored = storedRowOf(select.handle(), columns);
    }
    select.reset();
    return state;
}

Result<std::optional<StoredRow>> RecordSet::Data::storedRow(std::int64_t rowid)
{
    auto statement = rowByRowid();
    if (!statement)
        return statement.error();
    SqliteStatement& select = *statement.value();
    if (auto bound = select.bindInt64(1, rowid); !bound)
        return bound.error();
    auto stepped = select.step();
    if (!stepped)
        return stepped.error();
    std::optional<StoredRow> row;
    if (stepped.value())
        row = storedRowOf(select.handle(), columns);
    select.reset();
    return row;
}

Status RecordSet::Data::inTransaction(const QString& failedMessage,
                                      const std::function<Status()>& steps)
{
    SqliteTransaction transaction(*connection);
    if (auto begun = transaction.begin(); !begun)
        return withMessage(begun.error(), failedMessage);
    if (Status done = steps(); !done)
        return done;
    if (auto committed = transaction.commit(); !committed)
        return withMessage(committed.error(), failedMessage);
    return {};
}

Status RecordSet::Data::runOnOneRow(SqliteStatement& statement, const QString& failedMessage,
                                    const char* whenNot)
{
    if (auto ran = statement.run(); !ran)
        return withMessage(ran.error(), failedMessage);
    // The row was just seen (or just bound for insertion): only a trigger can have turned the
    // write away without an error, and memory must not follow a write that did not happen.
    if (connection->changes() != 1)
        return Error{failedMessage, QString::fromUtf8(whenNot)};
    return {};
}

Result<std::vector<std::optional<StoredRow>>>
RecordSet::Data::deleteFromFile(const std::vector<int>& rows, bool keep,
                                const QString& failedMessage, const QString& conflictMessage)
{
    // The rowids as one JSON array, bound to both statements: the check reads every row in one
    // statement and the delete removes them in one more, where a statement run for every row
    // cost a step of the program and of SQLite's engine per row, twice.
    QByteArray list;
    list.reserve(qsizetype(rows.size()) * 8 + 2);
    list += '[';
    // Where each rowid stands in rows, to find the row the check has read.
    std::vector<std::pair<std::int64_t, std::size_t>> places;
    places.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::int64_t rowid = rowids[std::size_t(rows[i])];
        if (i)
            list += ',';
        list += QByteArray::number(rowid);
        places.emplace_back(rowid, i);
    }
    list += ']';
    std::sort(places.begin(), places.end());

    const QByteArray inList = " WHERE " + rowidName + " IN (SELECT value FROM json_each(?1))";
    auto checkStatement = statement(checkRowsStatement, [&] {
        QByteArray sql = "SELECT " + rowidName;
        for (const Field& field : fields)
            sql += ", " + quoteIdentifier(field.name);
        return sql + " FROM " + quoteIdentifier(query.table) + inList;
    });
    if (!checkStatement)
        return withMessage(checkStatement.error(), failedMessage);
    auto deleteStatement = statement(deleteRowsStatement, [&] {
        return "DELETE FROM " + quoteIdentifier(query.table) + inList;
    });
    if (!deleteStatement)
        return withMessage(deleteStatement.error(), failedMessage);
    SqliteStatement& check = *checkStatement.value();
    SqliteStatement& remove = *deleteStatement.value();

    std::vector<std::optional<StoredRow>> stored(keep ? rows.size() : 0);
    // Every row the check reads, against memory; under the write lock, so no other program can
    // change a row between the look and the delete.
    const auto checkEveryRow = [&]() -> Result<std::size_t> {
        if (auto bound = check.bindText(1, list); !bound)
            return withMessage(bound.error(), failedMessage);
        std::size_t present = 0;
        for (;;) {
            auto stepped = check.step();
            if (!stepped)
                return withMessage(stepped.error(), failedMessage);
            if (!stepped.value())
                return present;
            sqlite3_stmt* read = check.handle();
            const std::int64_t rowid = sqlite3_column_int64(read, 0);
            const auto place = std::lower_bound(places.begin(), places.end(),
                                                std::pair<std::int64_t, std::size_t>(rowid, 0));
            if (place == places.end() || place->first != rowid)
                continue;
            const int row = rows[place->second];
            // A row another program changed is not deleted unseen: the user deleted what the
            // grid showed.
            for (int f = 0; f < int(fields.size()); ++f) {
                if (!storedMatches(f, row, read, f + 1)) {
                    stale = true;
                    return Error{conflictMessage,
                                 QStringLiteral("rowid %1 changed in the file since it was read")
                                     .arg(rowid)};
                }
            }
            if (keep)
                stored[place->second] = storedRowOf(read, columns, 1);
            ++present;
        }
    };

    const Status status = inTransaction(failedMessage, [&]() -> Status {
        auto present = checkEveryRow();
        check.reset();
        if (!present)
            return present.error();
        // Rows gone already: the file is as asked, and memory follows.
        if (present.value() == 0)
            return {};
        if (auto bound = remove.bindText(1, list); !bound)
            return withMessage(bound.error(), failedMessage);
        auto ran = remove.run();
        remove.reset();
        if (!ran)
            return withMessage(ran.error(), failedMessage);
        // Every row was just seen: only a trigger can have kept one, and memory keeps it too.
        if (std::size_t(connection->changes()) != present.value())
            return Error{failedMessage, QStringLiteral("the delete removed %1 of %2 rows")
                                            .arg(connection->changes())
                                            .arg(present.value())};
        return {};
    });
    if (!status)
        return status.error();
    return stored;
}

void RecordSet::Data::noteOwnWrite(int row)
{
    const std::uint64_t written = connection->rowsWritten(query.table);
    // Anything but the one row of ours (a trigger's rows, another data source's through this
    // connection, a write rolled back) is not in memory as the file has it.
    if (written != rowsWrittenSeen + 1)
        memoryIsFile = false;
    rowsWrittenSeen = written;
    if (!memoryIsFile || row < 0)
        return;
    // The file may keep another value than the one written: a number in a text field, a text
    // turned into a number by the field's affinity, a rowid given to a field that names it.
    const auto inFile = fileRow(row);
    if (!inFile || inFile.value() != FileRow::Unchanged)
        memoryIsFile = false;
}

void RecordSet::Data::noteOwnDeletions(std::size_t rows)
{
    const std::uint64_t written = connection->rowsWritten(query.table);
    // Rows another program had deleted already, or a trigger's writes: a re-read tells.
    if (written != rowsWrittenSeen + rows)
        memoryIsFile = false;
    rowsWrittenSeen = written;
}

bool RecordSet::Data::holdsTheFile()
{
    if (!memoryIsFile || stale || !connection ||
        connection->rowsWritten(query.table) != rowsWrittenSeen)
        return false;
    const auto version = readDataVersion();
    return version && version.value() == dataVersion;
}

Result<std::int64_t> RecordSet::Data::readDataVersion()
{
    auto statement = this->statement(versionStatement, [] { return "PRAGMA data_version"; });
    if (!statement)
        return statement.error();
    SqliteStatement& pragma = *statement.value();
    auto stepped = pragma.step();
    if (!stepped)
        return stepped.error();
    if (!stepped.value())
        return Error{kGenericReadFailure, QStringLiteral("PRAGMA data_version gave no row")};
    const std::int64_t version = sqlite3_column_int64(pragma.handle(), 0);
    pragma.reset();
    return version;
}

void RecordSet::Data::storeText(RecordColumn& column, std::size_t row, const QByteArray* utf8)
{
    if (!utf8) {
        column.textStart[row] = 0;
        column.textLength[row] = RecordColumn::kNoText;
        return;
    }
    // The old text stays in the arena until the next re-read.
    column.textStart[row] = arena.size();
    column.textLength[row] = std::uint32_t(utf8->size());
    arena.insert(arena.end(), utf8->constBegin(), utf8->constEnd());
}

void RecordSet::Data::storeCell(int field, std::size_t row, const RecordCell& cell)
{
    RecordColumn& column = columns[field];
    const std::int64_t rowid = rowids[row];
    if (cell.kind == RecordCell::Kind::Raw)
        column.raw[rowid] = QString::fromUtf8(cell.text);
    else if (!column.raw.empty())
        column.raw.erase(rowid);
    // Written as text, a blob is one no more; a stored number written back as its own text goes
    // through the field's affinity to the same number again.
    if (!column.storedBlobs.empty())
        column.storedBlobs.erase(rowid);
    if (cell.kind != RecordCell::Kind::Raw && !column.storedNumbers.empty())
        column.storedNumbers.erase(rowid);
    switch (column.kind) {
    case FieldKind::Number:
        column.numbers[row] = cell.kind == RecordCell::Kind::Number ? cell.number : kNoNumber;
        break;
    case FieldKind::Date:
        column.days[row] = cell.kind == RecordCell::Kind::Date  ? cell.day
                           : cell.kind == RecordCell::Kind::Raw ? RecordColumn::kRawDate
                                                                : RecordColumn::kNoDate;
        break;
    case FieldKind::Text:
        storeText(column, row, cell.kind == RecordCell::Kind::Null ? nullptr : &cell.text);
        break;
    }
}

Result<SqliteStatement*> RecordSet::Data::statement(SqliteStatement& slot,
                                                    const std::function<QByteArray()>& sql)
{
    if (!slot.isValid()) {
        auto prepared = connection->prepare(sql());
        if (!prepared)
            return prepared.error();
        slot = std::move(prepared.value());
    }
    slot.reset();
    return &slot;
}

// --- RecordSet ---

RecordSet::RecordSet() : d_(std::make_unique<Data>()) {}

RecordSet::~RecordSet() = default;

const QVector<Field>& RecordSet::fields() const
{
    return d_->fields;
}

int RecordSet::fieldIndex(const QString& name) const
{
    for (int i = 0; i < int(d_->fields.size()); ++i) {
        if (d_->fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool RecordSet::isStale() const
{
    return d_->stale;
}

bool RecordSet::changedElsewhere() const
{
    if (!d_->connection)
        return false;
    const auto version = d_->readDataVersion();
    return !version || version.value() != d_->dataVersion;
}

void RecordSet::setPosition(int row)
{
    position_ = std::clamp(row, 0, count_);
}

void RecordSet::reachedEnd()
{
    if (d_->cursorListener)
        d_->cursorListener();
}

void RecordSet::setCursorListener(std::function<void()> listener)
{
    d_->cursorListener = std::move(listener);
}

void RecordSet::syncColumns()
{
    count_ = d_->count();
    numberColumns_.assign(d_->columns.size(), nullptr);
    for (std::size_t f = 0; f < d_->columns.size(); ++f) {
        if (d_->columns[f].kind == FieldKind::Number)
            numberColumns_[f] = d_->columns[f].numbers.data();
    }
}

std::optional<double> RecordSet::fieldValue(const QString& name) const
{
    // A walk asks for the same name at every record.
    if (name != d_->lastFieldName) {
        d_->lastFieldName = name;
        d_->lastFieldIndex = fieldIndex(name);
    }
    return number(d_->lastFieldIndex);
}

QVariant RecordSet::value(int row, int field) const
{
    const Data& d = *d_;
    if (row < 0 || row >= d.count() || field < 0 || std::size_t(field) >= d.columns.size())
        return {};
    const RecordColumn& column = d.columns[field];
    switch (column.kind) {
    case FieldKind::Number: {
        const double number = column.numbers[row];
        if (!std::isnan(number))
            return number;
        const auto it = column.raw.find(d.rowids[row]);
        return it != column.raw.end() ? QVariant(it->second) : QVariant();
    }
    case FieldKind::Date: {
        const std::int32_t day = column.days[row];
        if (day == RecordColumn::kNoDate)
            return {};
        if (day == RecordColumn::kRawDate) {
            const auto it = column.raw.find(d.rowids[row]);
            return it != column.raw.end() ? QVariant(it->second) : QVariant();
        }
        return QDate::fromJulianDay(day);
    }
    case FieldKind::Text: {
        const std::uint32_t length = column.textLength[row];
        if (length == RecordColumn::kNoText)
            return {};
        return QString::fromUtf8(d.arena.data() + column.textStart[row], qsizetype(length));
    }
    }
    return {};
}

Status RecordSet::updateRecord(int row, const QVector<QVariant>& values)
{
    Data& d = *d_;
    if (row < 0 || row >= d.count())
        return Error{kUpdateFailed, QStringLiteral("no row %1 of %2").arg(row).arg(d.count())};
    auto cells = d.convertRow(values, row);
    if (!cells)
        return cells.error();
    std::vector<int> changed;
    for (int f = 0; f < int(d.fields.size()); ++f) {
        if (!sameCell(cells.value()[f], d.cellAt(f, row)))
            changed.push_back(f);
    }
    // Nothing differs from what was read: nothing to write, and nothing of another program's to
    // overwrite either.
    if (changed.empty())
        return {};

    QByteArray sql = "UPDATE " + quoteIdentifier(d.query.table) + " SET ";
    for (std::size_t i = 0; i < changed.size(); ++i)
        sql += (i ? ", " : "") + quoteIdentifier(d.fields[changed[i]].name) + " = ?" +
               QByteArray::number(qsizetype(i) + 1);
    sql += " WHERE " + d.rowidName + " = ?" + QByteArray::number(qsizetype(changed.size()) + 1);
    auto statement = d.statement(d.updateStatements[sql], [&sql] { return sql; });
    if (!statement)
        return withMessage(statement.error(), kUpdateFailed);
    SqliteStatement& update = *statement.value();

    const std::int64_t rowid = d.rowids[row];
    const bool recording = bool(d.changeListener);
    RecordChange::Row written{rowid, row, StoredRow(), std::nullopt};
    const Status status = d.inTransaction(kUpdateFailed, [&]() -> Status {
        // Under the write lock, so no other program can change the row between the look and the
        // write.
        auto inFile = d.fileRow(row, recording ? &*written.before : nullptr);
        if (!inFile)
            return withMessage(inFile.error(), kUpdateFailed);
        if (inFile.value() != Data::FileRow::Unchanged) {
            d.stale = true;
            if (inFile.value() == Data::FileRow::Gone)
                return Error{kRowGone, QStringLiteral("rowid %1 not found").arg(rowid)};
            return Error{
                kUpdateConflict,
                QStringLiteral("rowid %1 changed in the file since it was read").arg(rowid)};
        }
        for (std::size_t i = 0; i < changed.size(); ++i) {
            if (auto bound = bindCell(update, int(i) + 1, cells.value()[changed[i]]); !bound)
                return withMessage(bound.error(), kUpdateFailed);
        }
        if (auto bound = update.bindInt64(int(changed.size()) + 1, rowid); !bound)
            return withMessage(bound.error(), kUpdateFailed);
        if (Status ran = d.runOnOneRow(update, kUpdateFailed, "the update changed no row"); !ran)
            return ran;
        if (recording) {
            auto after = d.storedRow(rowid);
            if (!after)
                return withMessage(after.error(), kUpdateFailed);
            written.after = std::move(after.value());
        }
        return {};
    });
    if (!status)
        return status;

    for (const int f : changed)
        d.storeCell(f, std::size_t(row), cells.value()[f]);
    d.noteOwnWrite(row);
    if (recording)
        d.changeListener(RecordChange{{std::move(written)}, d.serial});
    return {};
}

Result<int> RecordSet::addRecord(const QVector<QVariant>& values)
{
    Data& d = *d_;
    auto cells = d.convertRow(values, -1);
    if (!cells)
        return cells.error();

    auto statement = d.statement(d.insertStatement, [&d] {
        QByteArray sql = "INSERT INTO " + quoteIdentifier(d.query.table) + " (";
        QByteArray parameters;
        for (int f = 0; f < int(d.fields.size()); ++f) {
            sql += (f ? ", " : "") + quoteIdentifier(d.fields[f].name);
            parameters += (f ? ", ?" : "?") + QByteArray::number(f + 1);
        }
        return sql + ") VALUES (" + parameters + ")";
    });
    if (!statement)
        return withMessage(statement.error(), kAddFailed);
    SqliteStatement& insert = *statement.value();

    const bool recording = bool(d.changeListener);
    RecordChange::Row written{0, d.count(), std::nullopt, std::nullopt};
    const Status status = d.inTransaction(kAddFailed, [&]() -> Status {
        if (auto bound = d.bindRow(insert, cells.value()); !bound)
            return withMessage(bound.error(), kAddFailed);
        // A trigger may drop the row without an error; the last insert rowid then names another
        // row, which the new record would edit from then on.
        if (Status ran = d.runOnOneRow(insert, kAddFailed, "the insert added no row"); !ran)
            return ran;
        written.rowid = d.connection->lastInsertRowid();
        if (recording) {
            auto after = d.storedRow(written.rowid);
            if (!after)
                return withMessage(after.error(), kAddFailed);
            written.after = std::move(after.value());
        }
        return {};
    });
    if (!status)
        return status.error();

    // A cursor at end-of-records stays there; one on a record stays on it.
    const bool atEnd = position_ >= count_;
    const std::size_t row = d.rowids.size();
    d.rowids.push_back(written.rowid);
    for (RecordColumn& column : d.columns) {
        switch (column.kind) {
        case FieldKind::Number:
            column.numbers.push_back(kNoNumber);
            break;
        case FieldKind::Date:
            column.days.push_back(RecordColumn::kNoDate);
            break;
        case FieldKind::Text:
            column.textStart.push_back(0);
            column.textLength.push_back(RecordColumn::kNoText);
            break;
        }
    }
    for (int f = 0; f < int(d.fields.size()); ++f)
        d.storeCell(f, row, cells.value()[f]);
    syncColumns();
    if (atEnd)
        position_ = count_;
    d.noteOwnWrite(int(row));
    if (recording && written.after)
        d.changeListener(RecordChange{{std::move(written)}, d.serial});
    return int(row);
}

Status RecordSet::deleteRecord(int row)
{
    return deleteRecords({row});
}

Status RecordSet::deleteRecords(std::vector<int> rows)
{
    Data& d = *d_;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty())
        return {};
    const bool many = rows.size() > 1;
    const QString& failed = many ? kDeleteManyFailed : kDeleteFailed;
    if (rows.front() < 0 || rows.back() >= d.count())
        return Error{failed, QStringLiteral("no row %1 of %2")
                                 .arg(rows.front() < 0 ? rows.front() : rows.back())
                                 .arg(d.count())};

    const bool recording = bool(d.changeListener);
    auto deleted =
        d.deleteFromFile(rows, recording, failed, many ? kDeleteManyConflict : kDeleteConflict);
    if (!deleted)
        return deleted.error();
    RecordChange change{{}, d.serial};
    if (recording) {
        std::vector<std::optional<StoredRow>>& stored = deleted.value();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (stored[i])
                change.rows.push_back(
                    {d.rowids[rows[i]], rows[i], std::move(*stored[i]), std::nullopt});
        }
    }
    d.eraseRows(rows);
    d.noteOwnDeletions(rows.size());
    // The cursor stays on its record; on a deleted one it moves to the record that followed.
    const int below = int(std::lower_bound(rows.begin(), rows.end(), position_) - rows.begin());
    syncColumns();
    position_ = std::min(position_ - below, count_);
    if (recording && !change.rows.empty())
        d.changeListener(std::move(change));
    return {};
}

void RecordSet::setChangeListener(std::function<void(RecordChange&&)> listener)
{
    d_->changeListener = std::move(listener);
}

std::uint64_t RecordSet::serial() const
{
    return d_->serial;
}

Status RecordSet::applyChange(const RecordChange& change, ChangeDirection direction)
{
    Data& d = *d_;
    const bool undo = direction == ChangeDirection::Undo;
    const QString& failed = undo ? kUndoFailed : kRedoFailed;
    const auto fromOf = [undo](const RecordChange::Row& row) -> const std::optional<StoredRow>& {
        return undo ? row.after : row.before;
    };
    const auto toOf = [undo](const RecordChange::Row& row) -> const std::optional<StoredRow>& {
        return undo ? row.before : row.after;
    };
    if (!d.connection)
        return Error{failed, QStringLiteral("no file")};

    const Status status = d.inTransaction(failed, [&]() -> Status {
        for (const RecordChange::Row& row : change.rows) {
            const auto& from = fromOf(row);
            const auto& to = toOf(row);
            // The optimistic check, against what the change itself left or found: a row another
            // program has changed, removed or put in meanwhile is not overwritten unseen.
            auto inFile = d.storedRow(row.rowid);
            if (!inFile)
                return withMessage(inFile.error(), failed);
            if (inFile.value() != from) {
                const QString& conflict =
                    undo ? (change.rows.size() > 1 ? kUndoConflictMany : kUndoConflict)
                         : (change.rows.size() > 1 ? kRedoConflictMany : kRedoConflict);
                return Error{conflict,
                             QStringLiteral("rowid %1 is not in the file as the change left it")
                                 .arg(row.rowid)};
            }
            if (to && to->size() != std::size_t(d.fields.size()))
                return Error{failed, QStringLiteral("the change has %1 fields, the table %2")
                                         .arg(to->size())
                                         .arg(d.fields.size())};
            if (Status written = d.writeStoredRow(row.rowid, from, to, failed); !written)
                return written;
        }
        return {};
    });
    if (!status)
        return status;

    // Memory: rows gone, rows changed in place, rows back.
    std::vector<std::int64_t> present;
    for (const RecordChange::Row& row : change.rows) {
        if (fromOf(row))
            present.push_back(row.rowid);
    }
    const std::vector<int> indexes = d.indexesOf(present);
    std::vector<int> erased;
    for (std::size_t i = 0, p = 0; i < change.rows.size(); ++i) {
        const RecordChange::Row& row = change.rows[i];
        if (!fromOf(row))
            continue;
        const int index = indexes[p++];
        if (index < 0)
            continue;
        if (!toOf(row)) {
            erased.push_back(index);
            continue;
        }
        for (int f = 0; f < int(d.fields.size()); ++f)
            d.storeStored(f, std::size_t(index), (*toOf(row))[std::size_t(f)]);
    }
    if (!erased.empty()) {
        std::sort(erased.begin(), erased.end());
        const int below =
            int(std::lower_bound(erased.begin(), erased.end(), position_) - erased.begin());
        d.eraseRows(erased);
        position_ -= below;
    }

    std::vector<const RecordChange::Row*> back;
    for (const RecordChange::Row& row : change.rows) {
        if (!fromOf(row) && toOf(row))
            back.push_back(&row);
    }
    if (!back.empty()) {
        std::vector<int> finalIndexes;
        std::vector<std::int64_t> backRowids;
        const bool sameSet = change.recordSet == d.serial;
        const bool tableOrder =
            d.query.orderField.isEmpty() && std::is_sorted(d.rowids.begin(), d.rowids.end());
        if (!sameSet && tableOrder)
            std::sort(back.begin(), back.end(),
                      [](const auto* a, const auto* b) { return a->rowid < b->rowid; });
        for (std::size_t i = 0; i < back.size(); ++i) {
            int index = 0;
            if (sameSet)
                index = back[i]->index;
            else if (tableOrder)
                index = int(std::lower_bound(d.rowids.begin(), d.rowids.end(), back[i]->rowid) -
                            d.rowids.begin()) +
                        int(i);
            else
                index = d.count() + int(i);
            finalIndexes.push_back(index);
            backRowids.push_back(back[i]->rowid);
        }
        const bool atEnd = position_ >= count_;
        const std::vector<int> placed = d.insertRows(finalIndexes, backRowids);
        for (std::size_t i = 0; i < back.size(); ++i) {
            for (int f = 0; f < int(d.fields.size()); ++f)
                d.storeStored(f, std::size_t(placed[i]), (*toOf(*back[i]))[std::size_t(f)]);
        }
        if (atEnd)
            position_ = d.count();
        else
            position_ +=
                int(std::upper_bound(placed.begin(), placed.end(), position_) - placed.begin());
    }
    syncColumns();
    position_ = std::clamp(position_, 0, count_);
    return {};
}

// --- the writes and memory of applyChange ---

Status RecordSet::Data::writeStoredRow(std::int64_t rowid, const std::optional<StoredRow>& from,
                                       const std::optional<StoredRow>& to,
                                       const QString& failedMessage)
{
    const int fieldCount = int(fields.size());
    if (!to) {
        auto prepared = statement(deleteStatement, [this] {
            return "DELETE FROM " + quoteIdentifier(query.table) + " WHERE " + rowidName + " = ?1";
        });
        if (!prepared)
            return withMessage(prepared.error(), failedMessage);
        SqliteStatement& remove = *prepared.value();
        if (auto bound = remove.bindInt64(1, rowid); !bound)
            return withMessage(bound.error(), failedMessage);
        return runOnOneRow(remove, failedMessage, "the delete removed no row");
    }
    Result<SqliteStatement*> prepared = nullptr;
    int rowidParameter = 0;
    int firstField = 0;
    if (!from) {
        // Back under its own rowid, so table order puts it where it was.
        prepared = statement(insertWithRowidStatement, [this] {
            QByteArray sql = "INSERT INTO " + quoteIdentifier(query.table) + " (" + rowidName;
            QByteArray parameters = "?1";
            for (int f = 0; f < int(fields.size()); ++f) {
                sql += ", " + quoteIdentifier(fields[f].name);
                parameters += ", ?" + QByteArray::number(f + 2);
            }
            return sql + ") VALUES (" + parameters + ")";
        });
        rowidParameter = 1;
        firstField = 2;
    } else {
        QByteArray sql = "UPDATE " + quoteIdentifier(query.table) + " SET ";
        for (int f = 0; f < fieldCount; ++f)
            sql += (f ? ", " : "") + quoteIdentifier(fields[f].name) + " = ?" +
                   QByteArray::number(f + 1);
        sql += " WHERE " + rowidName + " = ?" + QByteArray::number(fieldCount + 1);
        prepared = statement(updateStatements[sql], [&sql] { return sql; });
        rowidParameter = fieldCount + 1;
        firstField = 1;
    }
    if (!prepared)
        return withMessage(prepared.error(), failedMessage);
    SqliteStatement& write = *prepared.value();
    if (auto bound = write.bindInt64(rowidParameter, rowid); !bound)
        return withMessage(bound.error(), failedMessage);
    for (int f = 0; f < fieldCount; ++f) {
        if (auto bound = bindStored(write, firstField + f, (*to)[std::size_t(f)]); !bound)
            return withMessage(bound.error(), failedMessage);
    }
    return runOnOneRow(write, failedMessage,
                       from ? "the update changed no row" : "the insert added no row");
}

namespace
{

// Drops the entries at rows (ascending, each once) in one pass: the runs between them move down
// whole, which for a column of plain values is one memmove a run, not a test and a copy a value.
template <typename T> void eraseAt(std::vector<T>& values, const std::vector<int>& rows)
{
    const auto at = [&values](std::size_t i) { return values.begin() + std::ptrdiff_t(i); };
    auto out = at(std::size_t(rows.front()));
    for (std::size_t next = 0; next < rows.size(); ++next) {
        const std::size_t end =
            next + 1 < rows.size() ? std::size_t(rows[next + 1]) : values.size();
        out = std::move(at(std::size_t(rows[next]) + 1), at(end), out);
    }
    values.erase(out, values.end());
}

// Puts entries in so that they stand at finalIndexes (ascending), as far as the entries allow:
// an index past the end appends. Returns where each one went.
template <typename T, typename Make>
std::vector<int> insertAt(std::vector<T>& values, const std::vector<int>& finalIndexes, Make make)
{
    std::vector<T> merged;
    merged.reserve(values.size() + finalIndexes.size());
    std::vector<int> placed;
    placed.reserve(finalIndexes.size());
    std::size_t source = 0;
    for (std::size_t i = 0; i < finalIndexes.size(); ++i) {
        const std::size_t target = std::size_t(std::max(0, finalIndexes[i]));
        while (merged.size() < target && source < values.size())
            merged.push_back(std::move(values[source++]));
        placed.push_back(int(merged.size()));
        merged.push_back(make(i));
    }
    merged.insert(merged.end(), std::make_move_iterator(values.begin() + std::ptrdiff_t(source)),
                  std::make_move_iterator(values.end()));
    values.swap(merged);
    return placed;
}

} // namespace

void RecordSet::Data::eraseRows(const std::vector<int>& rows)
{
    if (rows.empty())
        return;
    for (RecordColumn& column : columns) {
        if (!column.raw.empty() || !column.storedNumbers.empty() || !column.storedBlobs.empty()) {
            for (const int row : rows) {
                column.raw.erase(rowids[row]);
                column.storedNumbers.erase(rowids[row]);
                column.storedBlobs.erase(rowids[row]);
            }
        }
        switch (column.kind) {
        case FieldKind::Number:
            eraseAt(column.numbers, rows);
            break;
        case FieldKind::Date:
            eraseAt(column.days, rows);
            break;
        case FieldKind::Text:
            eraseAt(column.textStart, rows);
            eraseAt(column.textLength, rows);
            break;
        }
    }
    eraseAt(rowids, rows);
}

std::vector<int> RecordSet::Data::insertRows(const std::vector<int>& finalIndexes,
                                             const std::vector<std::int64_t>& newRowids)
{
    for (RecordColumn& column : columns) {
        switch (column.kind) {
        case FieldKind::Number:
            insertAt(column.numbers, finalIndexes, [](std::size_t) { return kNoNumber; });
            break;
        case FieldKind::Date:
            insertAt(column.days, finalIndexes, [](std::size_t) { return RecordColumn::kNoDate; });
            break;
        case FieldKind::Text:
            insertAt(column.textStart, finalIndexes, [](std::size_t) { return std::uint64_t(0); });
            insertAt(column.textLength, finalIndexes,
                     [](std::size_t) { return RecordColumn::kNoText; });
            break;
        }
    }
    return insertAt(rowids, finalIndexes, [&](std::size_t i) { return newRowids[i]; });
}

void RecordSet::Data::storeStored(int field, std::size_t row, const StoredValue& value)
{
    using Type = StoredValue::Type;
    RecordColumn& column = columns[field];
    const std::int64_t rowid = rowids[row];
    column.raw.erase(rowid);
    column.storedNumbers.erase(rowid);
    column.storedBlobs.erase(rowid);
    const bool isNumber = value.type == Type::Integer || value.type == Type::Real;
    const double number = value.type == Type::Integer ? double(value.integer) : value.real;
    if (value.type == Type::Blob)
        column.storedBlobs.insert(rowid);
    else if (isNumber && column.kind != FieldKind::Number)
        column.storedNumbers.emplace(rowid, number);
    switch (column.kind) {
    case FieldKind::Number:
        column.numbers[row] = isNumber ? number : kNoNumber;
        if (!isNumber && value.type != Type::Null)
            column.raw.emplace(rowid, QString::fromUtf8(value.bytes));
        break;
    case FieldKind::Date: {
        if (value.type == Type::Null) {
            column.days[row] = RecordColumn::kNoDate;
            break;
        }
        const auto day = value.type == Type::Text
                             ? isoDateToJulianDay(value.bytes.constData(), int(value.bytes.size()))
                             : std::optional<std::int32_t>();
        column.days[row] = day ? *day : RecordColumn::kRawDate;
        if (!day)
            column.raw.emplace(rowid, QString::fromUtf8(value.bytes));
        break;
    }
    case FieldKind::Text:
        storeText(column, row, value.type == Type::Null ? nullptr : &value.bytes);
        break;
    }
}

std::vector<int> RecordSet::Data::indexesOf(const std::vector<std::int64_t>& wanted) const
{
    std::vector<int> indexes(wanted.size(), -1);
    if (wanted.size() == 1) {
        const auto it = std::find(rowids.begin(), rowids.end(), wanted.front());
        if (it != rowids.end())
            indexes.front() = int(it - rowids.begin());
        return indexes;
    }
    std::unordered_map<std::int64_t, std::size_t> slot;
    slot.reserve(wanted.size());
    for (std::size_t i = 0; i < wanted.size(); ++i)
        slot.emplace(wanted[i], i);
    for (std::size_t row = 0; row < rowids.size(); ++row) {
        if (const auto it = slot.find(rowids[row]); it != slot.end())
            indexes[it->second] = int(row);
    }
    return indexes;
}

std::uint64_t RecordSet::Data::nextSerial()
{
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

} // namespace platform
