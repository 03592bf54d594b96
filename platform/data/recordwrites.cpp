// The writes of a record set: the SQL of each, the check against the file, one transaction, the
// memory update after the commit and the change kept for undo. Every write of one row runs
// through a plan (RowWrite); the many-row delete is in recorddelete.cpp.

#include "jointtransaction_p.h"
#include "recordsetdata_p.h"

#include <algorithm>

namespace platform
{

namespace
{

const QString kUpdateFailed = QStringLiteral("Impossibile salvare la riga nel file dei dati.");
const QString kAddFailed = QStringLiteral("Impossibile aggiungere la riga al file dei dati.");
const QString kRowGone = QStringLiteral("La riga non esiste più nel file dei dati.");
const QString kUpdateConflict =
    QStringLiteral("La riga è stata modificata da un altro programma dopo la lettura: le modifiche "
                   "non sono state salvate.");

// A stored value of a row statement's column, as the file holds it. withNumberText: a number
// keeps the text SQLite gives for it too, which only a date or text field shows.
StoredValue storedValueOf(const SqliteStatement& stmt, int c, bool withNumberText)
{
    StoredValue value;
    switch (stmt.columnType(c)) {
    case SqliteType::Null:
        return value;
    case SqliteType::Integer:
        value.type = StoredValue::Type::Integer;
        value.integer = stmt.columnInt64(c);
        break;
    case SqliteType::Float:
        value.type = StoredValue::Type::Real;
        value.real = stmt.columnDouble(c);
        break;
    case SqliteType::Blob:
        value.type = StoredValue::Type::Blob;
        value.bytes = stmt.columnBlob(c).toByteArray();
        return value;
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
    value.bytes = stmt.columnUtf8(c).toByteArray();
    return value;
}

// The value stays where it is while the write runs: its bytes are bound without a copy.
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
        return statement.bindTextUncopied(index, value.bytes);
    case StoredValue::Type::Blob:
        return statement.bindBlobUncopied(index, value.bytes);
    }
    return {};
}

} // namespace

StoredRow storedRowOf(const SqliteStatement& stmt, const std::vector<RecordColumn>& columns,
                      int first)
{
    StoredRow row;
    row.reserve(columns.size());
    for (std::size_t f = 0; f < columns.size(); ++f)
        row.push_back(storedValueOf(stmt, first + int(f), columns[f].kind != FieldKind::Number));
    return row;
}

// --- the plan of a row's write ---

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
            if (const CellRead held = store.read(f, std::size_t(row));
                held.kind == RecordCell::Kind::Raw)
                storedRaw = held.raw;
        }
        auto cell = cellOf(fields[f], values[f], storedRaw);
        if (!cell)
            return cell.error();
        cells.push_back(std::move(cell.value()));
    }
    return cells;
}

Result<SqliteStatement*> RecordSet::Data::writeStatement(const RowWrite& plan)
{
    // Named only where a statement is prepared, or an update's text looked up: a change taken
    // back runs through here for each of its rows.
    const auto table = [this] { return quoteIdentifier(query.table); };
    switch (plan.shape) {
    case RowWrite::Shape::Update: {
        QByteArray sql = "UPDATE " + table() + " SET ";
        for (std::size_t i = 0; i < plan.fields.size(); ++i)
            sql += (i ? ", " : "") + quoteIdentifier(fields[plan.fields[i]].name) + " = ?" +
                   QByteArray::number(qsizetype(i) + 1);
        sql +=
            " WHERE " + rowidName + " = ?" + QByteArray::number(qsizetype(plan.fields.size()) + 1);
        return statement(updateStatements[sql], [&sql] { return sql; });
    }
    case RowWrite::Shape::Insert:
    case RowWrite::Shape::InsertWithRowid: {
        // Back under its own rowid, a row taken back stands where it was in table order.
        const bool withRowid = plan.shape == RowWrite::Shape::InsertWithRowid;
        return statement(withRowid ? insertWithRowidStatement : insertStatement, [&] {
            QByteArray names = withRowid ? rowidName : QByteArray();
            for (const Field& field : fields)
                names += (names.isEmpty() ? "" : ", ") + quoteIdentifier(field.name);
            QByteArray parameters;
            for (int p = 1; p <= int(fields.size()) + int(withRowid); ++p)
                parameters += (p > 1 ? ", ?" : "?") + QByteArray::number(p);
            return "INSERT INTO " + table() + " (" + names + ") VALUES (" + parameters + ")";
        });
    }
    case RowWrite::Shape::Delete:
        return statement(deleteStatement, [&] {
            return "DELETE FROM " + table() + " WHERE " + rowidName + " = ?1";
        });
    }
    return Error{kUpdateFailed, QStringLiteral("no statement for the write")};
}

Status RecordSet::Data::runWrite(SqliteStatement& statement, const RowWrite& plan,
                                 const QString& failedMessage)
{
    using Shape = RowWrite::Shape;
    // Where the rowid goes: after the fields set, before the fields of a row put back, alone.
    static const StoredRow kNoValues;
    const StoredRow& values = plan.values ? *plan.values : kNoValues;
    const int rowidParameter = plan.shape == Shape::Update   ? int(values.size()) + 1
                               : plan.shape == Shape::Insert ? 0
                                                             : 1;
    const int firstValue = plan.shape == Shape::InsertWithRowid ? 2 : 1;
    if (rowidParameter > 0) {
        if (auto bound = statement.bindInt64(rowidParameter, plan.rowid); !bound)
            return withMessage(bound.error(), failedMessage);
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (auto bound = bindStored(statement, firstValue + int(i), values[i]); !bound)
            return withMessage(bound.error(), failedMessage);
    }
    if (auto ran = statement.run(); !ran)
        return withMessage(ran.error(), failedMessage);
    // The row was just seen (or just bound for insertion): only a trigger can have turned the
    // write away without an error, and memory must not follow a write that did not happen; the
    // last insert rowid would then name another row, which the new record would edit from then on.
    static constexpr const char* kWhenNot[] = {"the update changed no row",
                                               "the insert added no row", "the insert added no row",
                                               "the delete removed no row"};
    if (connection->changes() != 1)
        return Error{failedMessage, QString::fromUtf8(kWhenNot[int(plan.shape)])};
    return {};
}

Status RecordSet::Data::inTransaction(const QString& failedMessage,
                                      const std::function<Status()>& steps)
{
    // Inside a transaction several record sets share, its owner begins and commits.
    if (JointTransaction::isOpenOn(connection.get()))
        return steps();
    SqliteTransaction transaction(*connection);
    if (auto begun = transaction.begin(); !begun)
        return withMessage(begun.error(), failedMessage);
    if (Status done = steps(); !done)
        return done;
    if (auto committed = transaction.commit(); !committed)
        return withMessage(committed.error(), failedMessage);
    return {};
}

// --- the check against the file ---

Result<bool>
RecordSet::Data::withRowByRowid(std::int64_t rowid,
                                const std::function<void(const SqliteStatement&)>& read)
{
    auto statement = this->statement(rowStatement, [this] {
        QByteArray sql = "SELECT ";
        for (int f = 0; f < int(fields.size()); ++f)
            sql += (f ? ", " : "") + quoteIdentifier(fields[f].name);
        return sql + " FROM " + quoteIdentifier(query.table) + " WHERE " + rowidName + " = ?1";
    });
    if (!statement)
        return statement.error();
    SqliteStatement& select = *statement.value();
    if (auto bound = select.bindInt64(1, rowid); !bound)
        return bound.error();
    auto stepped = select.step();
    if (!stepped)
        return stepped.error();
    if (stepped.value())
        read(select);
    select.reset();
    return stepped.value();
}

Result<RecordSet::Data::FileRow> RecordSet::Data::fileRow(int row, StoredRow* stored)
{
    FileRow state = FileRow::Unchanged;
    auto found = withRowByRowid(store.rowids[row], [&](const SqliteStatement& read) {
        StoredRow inFile = storedRowOf(read, store.columns);
        if (!store.rowMatches(std::size_t(row), inFile))
            state = FileRow::Changed;
        if (stored)
            *stored = std::move(inFile);
    });
    if (!found)
        return found.error();
    return found.value() ? state : FileRow::Gone;
}

Result<std::optional<StoredRow>> RecordSet::Data::storedRow(std::int64_t rowid)
{
    std::optional<StoredRow> row;
    auto found = withRowByRowid(
        rowid, [&](const SqliteStatement& read) { row = storedRowOf(read, store.columns); });
    if (!found)
        return found.error();
    return row;
}

Status RecordSet::Data::checkUnchanged(int row, StoredRow* before)
{
    const std::int64_t rowid = store.rowids[row];
    auto inFile = fileRow(row, before);
    if (!inFile)
        return withMessage(inFile.error(), kUpdateFailed);
    if (inFile.value() == FileRow::Unchanged)
        return {};
    stale = true;
    if (inFile.value() == FileRow::Gone)
        return Error{kRowGone, QStringLiteral("rowid %1 not found").arg(rowid)};
    return Error{kUpdateConflict,
                 QStringLiteral("rowid %1 changed in the file since it was read").arg(rowid)};
}

// --- update and add ---

Result<RecordSet::Data::Written> RecordSet::Data::update(int row, const QVector<QVariant>& values)
{
    if (row < 0 || row >= count())
        return Error{kUpdateFailed, QStringLiteral("no row %1 of %2").arg(row).arg(count())};
    auto cells = convertRow(values, row);
    if (!cells)
        return cells.error();
    StoredRow changedValues;
    RowWrite plan{RowWrite::Shape::Update, store.rowids[row], {}, &changedValues};
    for (int f = 0; f < int(fields.size()); ++f) {
        if (!sameCell(cells.value()[f], store.cellAt(f, std::size_t(row)))) {
            plan.fields.push_back(f);
            changedValues.push_back(storedOfCell(cells.value()[f]));
        }
    }
    // Nothing differs from what was read: nothing to write, and nothing of another program's to
    // overwrite either.
    if (plan.fields.empty())
        return Written();
    auto statement = writeStatement(plan);
    if (!statement)
        return withMessage(statement.error(), kUpdateFailed);

    const bool recording = bool(changeListener);
    RecordChange::Row written{plan.rowid, row, StoredRow(), std::nullopt};
    const Status status = inTransaction(kUpdateFailed, [&]() -> Status {
        // Under the write lock, so no other program can change the row between the look and the
        // write.
        if (Status checked = checkUnchanged(row, recording ? &*written.before : nullptr); !checked)
            return checked;
        if (Status ran = runWrite(*statement.value(), plan, kUpdateFailed); !ran)
            return ran;
        return recording ? keepAfter(written, kUpdateFailed) : Status();
    });
    if (!status)
        return status.error();

    for (const int f : plan.fields)
        store.storeCell(f, std::size_t(row), cells.value()[f]);
    noteOwnWrite(row);
    if (!recording)
        return Written();
    return Written(RecordChange{{std::move(written)}, serial});
}

Status RecordSet::Data::keepAfter(RecordChange::Row& written, const QString& failedMessage)
{
    auto after = storedRow(written.rowid);
    if (!after)
        return withMessage(after.error(), failedMessage);
    written.after = std::move(after.value());
    return {};
}

Result<RecordSet::Data::Added> RecordSet::Data::add(const QVector<QVariant>& values)
{
    auto cells = convertRow(values, -1);
    if (!cells)
        return cells.error();
    StoredRow newRow;
    for (const RecordCell& cell : cells.value())
        newRow.push_back(storedOfCell(cell));
    const RowWrite plan{RowWrite::Shape::Insert, 0, {}, &newRow};
    auto statement = writeStatement(plan);
    if (!statement)
        return withMessage(statement.error(), kAddFailed);

    const bool recording = bool(changeListener);
    RecordChange::Row written{0, count(), std::nullopt, std::nullopt};
    const Status status = inTransaction(kAddFailed, [&]() -> Status {
        if (Status ran = runWrite(*statement.value(), plan, kAddFailed); !ran)
            return ran;
        written.rowid = connection->lastInsertRowid();
        return recording ? keepAfter(written, kAddFailed) : Status();
    });
    if (!status)
        return status.error();

    const std::size_t row = store.appendEmpty(written.rowid);
    for (int f = 0; f < int(fields.size()); ++f)
        store.storeCell(f, row, cells.value()[f]);
    noteOwnWrite(int(row));
    Added added{int(row), std::nullopt};
    if (recording && written.after)
        added.change = RecordChange{{std::move(written)}, serial};
    return added;
}

// --- after a write ---

void RecordSet::Data::announce(Written&& change)
{
    if (change && changeListener)
        changeListener(std::move(*change));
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

void RecordSet::Data::noteOwnRows(std::size_t rows)
{
    const std::uint64_t written = connection->rowsWritten(query.table);
    // Rows another program had deleted already, or a trigger's writes: a re-read tells.
    if (written != rowsWrittenSeen + rows)
        memoryIsFile = false;
    rowsWrittenSeen = written;
}

} // namespace platform
