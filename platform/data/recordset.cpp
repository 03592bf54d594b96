// The record set's façade and cursor, the load of its rows, and what memory holds of the file.
// The cells are in recordcells.cpp, the column store in recordcolumns.cpp, the order in memory
// in recordorder.cpp and the writes in recordwrites.cpp and recorddelete.cpp.

#include "platform/data/recordset.h"

#include "recordsetdata_p.h"

#include <algorithm>
#include <atomic>

namespace platform
{

namespace
{

const QString kGenericReadFailure = QStringLiteral("Errore nell'accesso al file dei dati.");

} // namespace

// --- loading ---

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
        insertMayReplace =
            select.columnText(0).contains(QLatin1String("replace"), Qt::CaseInsensitive);
    memoryIsFile &= !insertMayReplace;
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
        store.addField(fields.back().kind, hasRealAffinity(info.declaredType));
        selectSql += ", " + quoteIdentifier(info.name);
    }
    // Always read in rowid order; an ordering query's order is put in memory once read (orderBy).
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
    SqliteStatement& rows = prepared.value();
    for (;;) {
        auto stepped = rows.step();
        if (!stepped)
            return from.error(readFailed, "step");
        if (!stepped.value())
            break;
        store.appendRead(rows);
    }
    store.releaseSpareCapacity();
    orderRows();
    return {};
}

void RecordSet::Data::reserveRows(SqliteConnection& from)
{
    // Columns that grew by doubling would be copied at each step and once more to give the spare
    // room back, and each copy touches new memory the system has to hand over page by page. Only
    // a hint: a row written meanwhile by another program is read all the same. The span of the
    // rowids is two seeks; counting the rows would read every page of the table. Rows deleted
    // inside the span leave room the read gives back; a span more rows than the file could hold
    // (a rowid set far out) is no hint, and the rows are counted.
    const QByteArray table = quoteIdentifier(query.table);
    auto spanned = from.prepare("SELECT (SELECT max(" + rowidName + ") FROM " + table +
                                ") - (SELECT min(" + rowidName + ") FROM " + table +
                                ") + 1, (SELECT page_count FROM pragma_page_count()) * "
                                "(SELECT page_size FROM pragma_page_size())");
    if (!spanned)
        return;
    auto stepped = spanned.value().step();
    if (!stepped || !stepped.value())
        return;
    // No stored row takes fewer than four bytes of a page.
    const std::int64_t span = spanned.value().columnInt64(0);
    const std::int64_t mostRows = spanned.value().columnInt64(1) / 4;
    if (span > 0 && span <= mostRows) {
        store.reserve(std::size_t(span));
        return;
    }
    if (spanned.value().columnType(0) == SqliteType::Null)
        return;
    auto counted = from.prepare("SELECT count(*) FROM " + table);
    if (!counted)
        return;
    stepped = counted.value().step();
    if (!stepped || !stepped.value())
        return;
    store.reserve(std::size_t(counted.value().columnInt64(0)));
}

void RecordSet::Data::orderRows()
{
    if (query.orderField.isEmpty())
        return;
    for (int f = 0; f < int(fields.size()); ++f) {
        if (fields[f].name.compare(query.orderField, Qt::CaseInsensitive) == 0) {
            orderBy(f, query.descending);
            return;
        }
    }
}

// --- what memory holds of the file ---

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
    const std::int64_t version = pragma.columnInt64(0);
    pragma.reset();
    return version;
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

std::uint64_t RecordSet::Data::nextSerial()
{
    static std::atomic<std::uint64_t> next{1};
    return next++;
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

namespace
{

std::uint64_t nextChangeStamp()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

} // namespace

void RecordSet::syncColumns()
{
    count_ = d_->count();
    journal_.clear();
    journalFrom_ = changes_ = nextChangeStamp();
}

QVector<QVariant> RecordSet::rowValues(int row) const
{
    QVector<QVariant> values;
    values.reserve(d_->fields.size());
    for (int f = 0; f < int(d_->fields.size()); ++f)
        values.push_back(value(row, f));
    return values;
}

void RecordSet::noteEdit(RowEdit&& edit)
{
    // A follower far behind walks the rows again: a few edits are enough to keep.
    constexpr std::size_t kKept = 64;
    changes_ = nextChangeStamp();
    journal_.emplace_back(changes_, std::move(edit));
    if (journal_.size() > kKept) {
        journalFrom_ = journal_.front().first;
        journal_.pop_front();
    }
}

std::optional<std::vector<RecordSet::RowEdit>> RecordSet::editsSince(std::uint64_t since) const
{
    if (since < journalFrom_ || since > changes_)
        return std::nullopt;
    std::vector<RowEdit> edits;
    for (const auto& [stamp, edit] : journal_) {
        if (stamp > since)
            edits.push_back(edit);
    }
    return edits;
}

std::optional<double> RecordSet::number(int field) const
{
    const std::vector<RecordColumn>& columns = d_->store.columns;
    if (unsigned(field) >= unsigned(columns.size()) || position_ >= count_ ||
        columns[std::size_t(field)].kind != FieldKind::Number)
        return std::nullopt;
    const double value = columns[std::size_t(field)].numbers[std::size_t(position_)];
    if (std::isnan(value)) // no value is kept as NaN
        return std::nullopt;
    return value;
}

std::optional<HundredthsTotal> RecordSet::numberTotal(int field) const
{
    const std::vector<RecordColumn>& columns = d_->store.columns;
    if (unsigned(field) >= unsigned(columns.size()) ||
        columns[std::size_t(field)].kind != FieldKind::Number)
        return std::nullopt;
    return columns[std::size_t(field)].total;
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
    if (row < 0 || row >= d.count() || field < 0 || std::size_t(field) >= d.store.columns.size())
        return {};
    const CellRead cell = d.store.read(field, std::size_t(row));
    switch (cell.kind) {
    case RecordCell::Kind::Null:
        return {};
    case RecordCell::Kind::Number:
        return cell.number;
    case RecordCell::Kind::Date:
        return QDate::fromJulianDay(cell.day);
    case RecordCell::Kind::Text:
        return QString::fromUtf8(cell.text.data(), qsizetype(cell.text.size()));
    case RecordCell::Kind::Raw:
        return *cell.raw;
    }
    return {};
}

void RecordSet::readCells(int field, const std::vector<int>& rows, CellReader& reader) const
{
    const RecordColumns& store = d_->store;
    const RecordColumn& column = store.columns[std::size_t(field)];
    for (const int row : rows) {
        const CellRead cell = store.read(column, std::size_t(row));
        switch (cell.kind) {
        case RecordCell::Kind::Null:
            reader.noValue();
            break;
        case RecordCell::Kind::Number:
            reader.number(cell.number);
            break;
        case RecordCell::Kind::Date:
            reader.date(cell.day);
            break;
        case RecordCell::Kind::Text:
            reader.text(cell.text);
            break;
        case RecordCell::Kind::Raw:
            reader.otherText(*cell.raw);
            break;
        }
    }
}

bool RecordSet::holdsTheFile() const
{
    return d_->holdsTheFile();
}

// --- the writes, with the cursor following ---

Status RecordSet::updateRecord(int row, const QVector<QVariant>& values)
{
    const bool inRange = row >= 0 && row < count_;
    QVector<QVariant> before = inRange ? rowValues(row) : QVector<QVariant>();
    auto written = d_->update(row, values);
    if (!written)
        return written.error();
    if (inRange)
        noteEdit({std::move(before), rowValues(row)});
    d_->announce(std::move(written.value()));
    return {};
}

Result<int> RecordSet::addRecord(const QVector<QVariant>& values)
{
    // A cursor at end-of-records stays there; one on a record stays on it.
    const bool atEnd = position_ >= count_;
    auto added = d_->add(values);
    if (!added)
        return added.error();
    count_ = d_->count();
    noteEdit({std::nullopt, rowValues(added.value().row)});
    if (atEnd)
        position_ = count_;
    d_->announce(std::move(added.value().change));
    return added.value().row;
}

Status RecordSet::deleteRecord(int row)
{
    return deleteRecords({row});
}

Status RecordSet::deleteRecords(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty())
        return {};
    auto removed = d_->remove(rows);
    if (!removed)
        return removed.error();
    // The cursor stays on its record; on a deleted one it moves to the record that followed.
    const int below = int(std::lower_bound(rows.begin(), rows.end(), position_) - rows.begin());
    syncColumns();
    position_ = std::min(position_ - below, count_);
    d_->announce(std::move(removed.value()));
    return {};
}

Status RecordSet::applyChange(const RecordChange& change, ChangeDirection direction)
{
    const int countBefore = count_;
    auto applied = d_->apply(change, direction);
    if (!applied)
        return applied.error();
    followApplied(applied.value().erased, applied.value().placed, countBefore);
    return {};
}

void RecordSet::followApplied(const std::vector<int>& erased, const std::vector<int>& placed,
                              int countBefore)
{
    position_ -= int(std::lower_bound(erased.begin(), erased.end(), position_) - erased.begin());
    if (!placed.empty()) {
        if (position_ >= countBefore)
            position_ = d_->count();
        else
            position_ +=
                int(std::upper_bound(placed.begin(), placed.end(), position_) - placed.begin());
    }
    syncColumns();
    position_ = std::clamp(position_, 0, count_);
}

void RecordSet::setChangeListener(std::function<void(RecordChange&&)> listener)
{
    d_->changeListener = std::move(listener);
}

std::uint64_t RecordSet::serial() const
{
    return d_->serial;
}

} // namespace platform
