// Undo and redo of a record set: a change taken back or written again in one transaction, each
// row checked against what the change left or found, and memory following the file.

#include "recordsetdata_p.h"

#include <algorithm>

namespace platform
{

namespace
{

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

// What a change takes a row from and to, in a direction.
const std::optional<StoredRow>& fromOf(const RecordChange::Row& row, bool undo)
{
    return undo ? row.after : row.before;
}

const std::optional<StoredRow>& toOf(const RecordChange::Row& row, bool undo)
{
    return undo ? row.before : row.after;
}

} // namespace

Result<RecordSet::Data::Applied> RecordSet::Data::apply(const RecordChange& change,
                                                        ChangeDirection direction)
{
    const bool undo = direction == ChangeDirection::Undo;
    if (!connection)
        return Error{undo ? kUndoFailed : kRedoFailed, QStringLiteral("no file")};
    if (Status written = applyToFile(change, undo); !written)
        return written.error();
    // Memory: rows gone, rows changed in place, rows back.
    Applied applied;
    applied.erased = applyInPlace(change, undo);
    applied.placed = putBack(change, undo);
    noteOwnRows(change.rows.size());
    return applied;
}

Result<bool> RecordSet::Data::tableHasTriggers()
{
    auto statement = this->statement(triggersStatement, [] {
        return "SELECT 1 FROM main.sqlite_schema WHERE type = 'trigger' AND tbl_name = ?1 "
               "COLLATE NOCASE UNION ALL SELECT 1 FROM temp.sqlite_schema WHERE type = "
               "'trigger' AND tbl_name = ?1 COLLATE NOCASE";
    });
    if (!statement)
        return statement.error();
    SqliteStatement& select = *statement.value();
    if (auto bound = select.bindText(1, query.table.toUtf8()); !bound)
        return bound.error();
    auto stepped = select.step();
    select.reset();
    return stepped;
}

Status RecordSet::Data::applyToFile(const RecordChange& change, bool undo)
{
    const QString& failed = undo ? kUndoFailed : kRedoFailed;
    const bool many = change.rows.size() > 1;
    const QString& conflict = undo ? (many ? kUndoConflictMany : kUndoConflict)
                                   : (many ? kRedoConflictMany : kRedoConflict);
    const bool putsBack = std::any_of(change.rows.begin(), change.rows.end(),
                                      [undo](const auto& row) { return !fromOf(row, undo); });
    return inTransaction(failed, [&]() -> Status {
        // A plain insert refuses a rowid taken, which is the check of a row put back: nothing to
        // look for first, unless the table's declaration may replace a row instead or a trigger
        // may act before the insert's check.
        bool insertChecks = putsBack && !insertMayReplace;
        if (insertChecks) {
            auto triggers = tableHasTriggers();
            if (!triggers)
                return withMessage(triggers.error(), failed);
            insertChecks = !triggers.value();
        }
        for (const RecordChange::Row& row : change.rows) {
            if (Status written = applyRow(row, undo, insertChecks, failed, conflict); !written)
                return written;
        }
        return {};
    });
}

Status RecordSet::Data::applyRow(const RecordChange::Row& row, bool undo, bool insertChecks,
                                 const QString& failed, const QString& conflict)
{
    const auto& from = fromOf(row, undo);
    const auto& to = toOf(row, undo);
    const auto changed = [&] {
        return Error{
            conflict,
            QStringLiteral("rowid %1 is not in the file as the change left it").arg(row.rowid)};
    };
    // The optimistic check, against what the change itself left or found: a row another program
    // has changed, removed or put in meanwhile is not overwritten unseen.
    const bool checkedByInsert = insertChecks && !from;
    if (!checkedByInsert) {
        auto inFile = storedRow(row.rowid);
        if (!inFile)
            return withMessage(inFile.error(), failed);
        if (inFile.value() != from)
            return changed();
    }
    if (to && to->size() != std::size_t(fields.size()))
        return Error{failed, QStringLiteral("the change has %1 fields, the table %2")
                                 .arg(to->size())
                                 .arg(fields.size())};
    RowWrite plan{!to     ? RowWrite::Shape::Delete
                  : !from ? RowWrite::Shape::InsertWithRowid
                          : RowWrite::Shape::Update,
                  row.rowid,
                  {},
                  to ? &*to : nullptr};
    if (plan.shape == RowWrite::Shape::Update) {
        for (int f = 0; f < int(fields.size()); ++f)
            plan.fields.push_back(f);
    }
    auto statement = writeStatement(plan);
    if (!statement)
        return withMessage(statement.error(), failed);
    Status ran = runWrite(*statement.value(), plan, failed);
    // The insert failed or put nothing in: a row at the rowid makes it the conflict the check
    // would have found first.
    if (!ran && checkedByInsert) {
        if (auto inFile = storedRow(row.rowid); inFile && inFile.value())
            return changed();
    }
    return ran;
}

std::vector<int> RecordSet::Data::applyInPlace(const RecordChange& change, bool undo)
{
    std::vector<std::int64_t> present;
    for (const RecordChange::Row& row : change.rows) {
        if (fromOf(row, undo))
            present.push_back(row.rowid);
    }
    const std::vector<int> indexes = store.indexesOf(present);
    std::vector<int> erased;
    for (std::size_t i = 0, p = 0; i < change.rows.size(); ++i) {
        const RecordChange::Row& row = change.rows[i];
        if (!fromOf(row, undo))
            continue;
        const int index = indexes[p++];
        if (index < 0) {
            // A row the file holds and memory does not: memory was not the file.
            memoryIsFile = false;
            continue;
        }
        if (!toOf(row, undo)) {
            erased.push_back(index);
            continue;
        }
        for (int f = 0; f < int(fields.size()); ++f)
            store.storeStored(f, std::size_t(index), (*toOf(row, undo))[std::size_t(f)]);
    }
    std::sort(erased.begin(), erased.end());
    store.eraseRows(erased);
    return erased;
}

std::vector<int> RecordSet::Data::putBack(const RecordChange& change, bool undo)
{
    std::vector<const RecordChange::Row*> back;
    for (const RecordChange::Row& row : change.rows) {
        if (!fromOf(row, undo) && toOf(row, undo))
            back.push_back(&row);
    }
    if (back.empty())
        return {};
    // To its old place in the record set that wrote the change, else to its place in table
    // order (the plain table) or after the last row (an ordering query).
    const RowVector<std::int64_t>& rowids = store.rowids;
    const bool sameSet = change.recordSet == serial;
    const bool tableOrder =
        !sameSet && query.orderField.isEmpty() && std::is_sorted(rowids.begin(), rowids.end());
    if (tableOrder)
        std::sort(back.begin(), back.end(),
                  [](const auto* a, const auto* b) { return a->rowid < b->rowid; });
    std::vector<int> finalIndexes;
    std::vector<std::int64_t> backRowids;
    for (std::size_t i = 0; i < back.size(); ++i) {
        int index = count() + int(i);
        if (sameSet)
            index = back[i]->index;
        else if (tableOrder)
            index = int(std::lower_bound(rowids.begin(), rowids.end(), back[i]->rowid) -
                        rowids.begin()) +
                    int(i);
        finalIndexes.push_back(index);
        backRowids.push_back(back[i]->rowid);
    }
    const std::vector<int> placed = store.insertEmpty(finalIndexes, backRowids);
    for (std::size_t i = 0; i < back.size(); ++i) {
        for (int f = 0; f < int(fields.size()); ++f)
            store.storeStored(f, std::size_t(placed[i]), (*toOf(*back[i], undo))[std::size_t(f)]);
    }
    return placed;
}

} // namespace platform
