// The delete of rows of a record set, one or many: the rows checked against the file and deleted
// by a list of rowids in one transaction, then dropped from memory, the change kept for undo.

#include "recorddelete_p.h"
#include "recordsetdata_p.h"

#include <algorithm>
#include <charconv>

namespace platform
{

namespace
{

const QString kDeleteFailed = QStringLiteral("Impossibile eliminare la riga dal file dei dati.");
const QString kDeleteConflict =
    QStringLiteral("La riga è stata modificata da un altro programma dopo la lettura: non è stata "
                   "eliminata.");
const QString kDeleteManyFailed =
    QStringLiteral("Impossibile eliminare le righe dal file dei dati: nessuna riga è stata "
                   "eliminata.");
const QString kDeleteManyConflict =
    QStringLiteral("Una delle righe è stata modificata da un altro programma dopo la lettura: "
                   "nessuna riga è stata eliminata.");

} // namespace

Result<RecordSet::Data::Written> RecordSet::Data::remove(const std::vector<int>& rows)
{
    const bool many = rows.size() > 1;
    const QString& failed = many ? kDeleteManyFailed : kDeleteFailed;
    if (rows.front() < 0 || rows.back() >= count())
        return Error{failed, QStringLiteral("no row %1 of %2")
                                 .arg(rows.front() < 0 ? rows.front() : rows.back())
                                 .arg(count())};

    const bool recording = bool(changeListener);
    auto deleted =
        deleteFromFile(rows, recording, failed, many ? kDeleteManyConflict : kDeleteConflict);
    if (!deleted)
        return deleted.error();
    RecordChange change{std::move(deleted.value()), serial};
    store.eraseRows(rows);
    noteOwnRows(rows.size());
    if (!recording || change.rows.empty())
        return Written();
    return Written(std::move(change));
}

namespace
{

// The rowids of rows as one JSON array, bound to the statements of the many-row delete: the check
// reads its rows in one statement and the delete removes them in one more, where a statement run
// for every row cost a step of the program and of SQLite's engine per row, twice. With
// positions, only the rows at those positions of rows (those the check reads).
QByteArray rowidList(const RowVector<std::int64_t>& rowids, const std::vector<int>& rows,
                     const std::vector<std::size_t>* positions = nullptr)
{
    const std::size_t n = positions ? positions->size() : rows.size();
    // Twenty characters hold any 64-bit integer, and one more the comma before it.
    QByteArray list(qsizetype(n) * 21 + 2, Qt::Uninitialized);
    char* out = list.data();
    char* const end = out + list.size();
    *out++ = '[';
    for (std::size_t i = 0; i < n; ++i) {
        if (i)
            *out++ = ',';
        const int row = rows[positions ? (*positions)[i] : i];
        out = std::to_chars(out, end, rowids[std::size_t(row)]).ptr;
    }
    *out++ = ']';
    list.truncate(out - list.constData());
    return list;
}

} // namespace

Result<std::vector<RecordChange::Row>>
RecordSet::Data::deleteFromFile(const std::vector<int>& rows, bool keep,
                                const QString& failedMessage, const QString& conflictMessage)
{
    ManyRowDelete run{*this, rows, keep, failedMessage, conflictMessage};
    if (Status prepared = run.prepare(); !prepared)
        return prepared.error();
    const Status status = inTransaction(failedMessage, [&run] { return run.inFile(); });
    if (!status)
        return status.error();
    // The rows kept from memory come in their order and the check reads its rows in the list's,
    // which is theirs too: only rows of both, or another plan of SQLite's, need this sort.
    const auto byIndex = [](const RecordChange::Row& a, const RecordChange::Row& b) {
        return a.index < b.index;
    };
    if (!std::is_sorted(run.kept.begin(), run.kept.end(), byIndex))
        std::sort(run.kept.begin(), run.kept.end(), byIndex);
    return std::move(run.kept);
}

Status RecordSet::Data::ManyRowDelete::prepare()
{
    list = rowidList(d.store.rowids, rows);
    const QByteArray table = quoteIdentifier(d.query.table);
    // The list drives the check: each rowid is looked up once, and the row read comes with its
    // place in the list (json_each's key), so it needs no search of its own.
    auto checkStatement = d.statement(d.checkRowsStatement, [&] {
        QByteArray sql = "SELECT j.key, r." + d.rowidName;
        for (const Field& field : d.fields)
            sql += ", r." + quoteIdentifier(field.name);
        return sql + " FROM json_each(?1) AS j CROSS JOIN " + table + " AS r ON r." + d.rowidName +
               " = j.value";
    });
    if (!checkStatement)
        return withMessage(checkStatement.error(), failed);
    auto deleteStatement = d.statement(d.deleteRowsStatement, [&] {
        return "DELETE FROM " + table + " WHERE " + d.rowidName +
               " IN (SELECT value FROM json_each(?1))";
    });
    if (!deleteStatement)
        return withMessage(deleteStatement.error(), failed);
    check = checkStatement.value();
    remove = deleteStatement.value();
    if (keep)
        kept.reserve(rows.size());
    return {};
}

Result<std::size_t>
RecordSet::Data::ManyRowDelete::checkEveryRow(const QByteArray& rowids,
                                              const std::vector<std::size_t>* positions)
{
    // Every row the check reads, against memory; under the write lock, so no other program can
    // change a row between the look and the delete.
    if (auto bound = check->bindTextUncopied(1, rowids); !bound)
        return withMessage(bound.error(), failed);
    constexpr int kFirstField = 2; // after the place in the list and the rowid
    const std::size_t listed = positions ? positions->size() : rows.size();
    std::size_t present = 0;
    for (;;) {
        auto stepped = check->step();
        if (!stepped)
            return withMessage(stepped.error(), failed);
        if (!stepped.value())
            return present;
        const SqliteStatement& read = *check;
        const std::int64_t place = read.columnInt64(0);
        const std::int64_t rowid = read.columnInt64(1);
        if (place < 0 || std::uint64_t(place) >= listed)
            continue;
        const int row = rows[positions ? (*positions)[std::size_t(place)] : std::size_t(place)];
        if (d.store.rowids[std::size_t(row)] != rowid)
            continue;
        // Each value read once, for the check and for the change kept.
        StoredRow inFile = storedRowOf(read, d.store.columns, kFirstField);
        // A row another program changed is not deleted unseen: the user deleted what the grid
        // showed.
        if (!d.store.rowMatches(std::size_t(row), inFile)) {
            d.stale = true;
            return Error{
                conflict,
                QStringLiteral("rowid %1 changed in the file since it was read").arg(rowid)};
        }
        if (keep)
            kept.push_back({rowid, row, std::move(inFile), std::nullopt});
        ++present;
    }
}

Result<std::size_t> RecordSet::Data::ManyRowDelete::keepFromMemory()
{
    if (!keep)
        return rows.size();
    std::vector<std::size_t> unknown; // positions in rows of those memory cannot tell exactly
    StoredRow stored;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = rows[i];
        if (d.store.storedOfMemory(std::size_t(row), stored))
            kept.push_back(
                {d.store.rowids[std::size_t(row)], row, std::move(stored), std::nullopt});
        else
            unknown.push_back(i);
    }
    if (unknown.empty())
        return rows.size();
    auto read = checkEveryRow(rowidList(d.store.rowids, rows, &unknown), &unknown);
    check->reset();
    if (!read)
        return read.error();
    return rows.size() - unknown.size() + read.value();
}

Status RecordSet::Data::ManyRowDelete::inFile()
{
    // Memory that holds the file, as the data version tells under the write lock, shows every
    // row as the file has it: the check would read each row to find it unchanged, and the
    // change can keep the rows from memory. Otherwise every row is read and checked.
    const bool proven = d.holdsTheFile();
    auto present = proven ? keepFromMemory() : checkEveryRow(list, nullptr);
    check->reset();
    if (!present)
        return present.error();
    // Rows gone already: the file is as asked, and memory follows.
    if (present.value() == 0)
        return {};
    if (auto bound = remove->bindTextUncopied(1, list); !bound)
        return withMessage(bound.error(), failed);
    auto ran = remove->run();
    remove->reset();
    if (!ran)
        return withMessage(ran.error(), failed);
    // Every row was just seen, or memory is the file: only a trigger can have kept one, and
    // memory keeps it too.
    if (std::size_t(d.connection->changes()) != present.value())
        return Error{failed, QStringLiteral("the delete removed %1 of %2 rows")
                                 .arg(d.connection->changes())
                                 .arg(present.value())};
    return {};
}

} // namespace platform
