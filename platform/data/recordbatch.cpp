// Writes of several record sets on one file in one transaction: the many rows a statement import
// adds to both ledgers, and the change of each ledger taken back or written again together.

#include "jointtransaction_p.h"
#include "recordsetdata_p.h"

#include <algorithm>
#include <numeric>

namespace platform
{

namespace
{

// The connection whose joint transaction is open on this thread, null when there is none. begin
// sets it and close clears it, and one variable serves all connections, so a thread holds at most
// one joint transaction at a time.
thread_local const SqliteConnection* openJoint = nullptr;

const QString kAddManyFailed = QStringLiteral("Impossibile aggiungere le righe al file dei dati.");
const QString kUndoManyFailed =
    QStringLiteral("Impossibile annullare la modifica nel file dei dati.");
const QString kRedoManyFailed =
    QStringLiteral("Impossibile ripetere la modifica nel file dei dati.");

} // namespace

// Leaving the scope without a commit clears the mark here; the members are destroyed after this
// body has run.
JointTransaction::~JointTransaction()
{
    close();
}

Status JointTransaction::begin()
{
    // The check comes before anything is begun. A refused object keeps open_ false, so its own
    // close leaves the mark of the transaction already open alone.
    if (openJoint)
        return Error{kAddManyFailed, QStringLiteral("a joint transaction is open already")};
    if (Status begun = transaction_.begin(); !begun)
        return begun;
    // Marked once the begin has succeeded: a failed begin leaves nothing for close to clear.
    openJoint = &connection_;
    open_ = true;
    return {};
}

Status JointTransaction::commit()
{
    // The mark goes whether the commit succeeds or fails, so the thread can begin another joint
    // transaction after either.
    Status committed = transaction_.commit();
    close();
    return committed;
}

void JointTransaction::close()
{
    // open_ tells the object that set the mark from one that never did, and makes a second call,
    // as from the destructor after a commit, do nothing.
    if (open_)
        openJoint = nullptr;
    open_ = false;
}

bool JointTransaction::isOpenOn(const SqliteConnection* connection)
{
    // Without the null check, a null connection would equal the null mark and pass for open when
    // no joint transaction is.
    return connection && openJoint == connection;
}

namespace
{

// The one connection every record set writes through, or nothing when they hold different ones
// (or none).
template <typename Items, typename ConnectionOf>
SqliteConnection* sharedConnection(const Items& items, ConnectionOf connectionOf)
{
    SqliteConnection* shared = nullptr;
    for (const auto& item : items) {
        SqliteConnection* connection = connectionOf(item);
        // The first item has nothing to be compared with and is refused only when it has no
        // connection. Connections A, A, B end at the third item with null; an empty list also
        // gives null, which both callers turn into an error.
        if (!connection || (shared && connection != shared))
            return nullptr;
        shared = connection;
    }
    return shared;
}

} // namespace

// Adds the rows of all batches or none of them. Rows go to file and memory together, beforeCommit
// then has its say, and positions and announcements wait until the commit has succeeded.
Status RecordSet::addRecordsTogether(const std::vector<RowsToAdd>& batches,
                                     const std::function<Status()>& beforeCommit)
{
    // A batch with no record set counts as one with no connection, so the loops below can
    // dereference every recordset.
    SqliteConnection* connection = sharedConnection(batches, [](const RowsToAdd& batch) {
        return batch.recordset ? batch.recordset->d_->connection.get() : nullptr;
    });
    if (!connection)
        return Error{kAddManyFailed, QStringLiteral("the record sets share no connection")};
    // What one batch needs afterwards: where its appended rows begin, whether its position stood
    // past the last row, and the change to announce.
    struct Progress {
        int countBefore = 0;
        bool atEnd = false;
        RecordChange change;
    };
    std::vector<Progress> progress;
    // Memory follows each row as it is written inside the transaction; a failure takes every
    // appended row out again, so memory stays what the file, rolled back, holds.
    const auto takeBack = [&] {
        // Goes over progress, not batches, because a failure can come before the later batches
        // were begun. With 10 rows before and 13 now, the list is 10, 11, 12.
        for (std::size_t b = 0; b < progress.size(); ++b) {
            RecordSet& rows = *batches[b].recordset;
            std::vector<int> appended(std::size_t(rows.d_->count() - progress[b].countBefore));
            std::iota(appended.begin(), appended.end(), progress[b].countBefore);
            rows.d_->store.eraseRows(appended);
            rows.syncColumns();
        }
    };
    JointTransaction transaction(*connection);
    if (Status begun = transaction.begin(); !begun)
        return withMessage(begun.error(), kAddManyFailed);
    for (const RowsToAdd& batch : batches) {
        RecordSet& rows = *batch.recordset;
        // Noted before the batch's first row is written, so that takeBack also covers a batch that
        // fails halfway. An empty record set at position 0 counts as standing at the end.
        progress.push_back(
            {rows.d_->count(), rows.position_ >= rows.count_, RecordChange{{}, rows.d_->serial}});
        for (const QVector<QVariant>& values : batch.rows) {
            auto added = rows.d_->add(values);
            if (!added) {
                takeBack();
                return added.error();
            }
            if (added.value().change)
                progress.back().change.rows.push_back(
                    std::move(added.value().change->rows.front()));
        }
    }
    // Runs with all rows written and the transaction still open, so that its error stops the
    // commit and takes the rows back. No function given counts as success.
    Status finished = beforeCommit ? beforeCommit() : Status();
    if (finished)
        finished = transaction.commit();
    if (!finished) {
        takeBack();
        return withMessage(finished.error(), kAddManyFailed);
    }
    for (std::size_t b = 0; b < batches.size(); ++b) {
        RecordSet& rows = *batches[b].recordset;
        rows.syncColumns();
        // The position is taken from count_ after syncColumns has run; a position on a row stays
        // where it was, since new rows come after it.
        if (progress[b].atEnd)
            rows.position_ = rows.count_;
        if (!progress[b].change.rows.empty())
            rows.d_->announce(std::move(progress[b].change));
    }
    return {};
}

// Writes the changes to the file in the order given, in one transaction, then goes through them
// again for memory. An error returns before the second loop, so there is nothing in memory to take
// back here.
Status RecordSet::applyChangesTogether(const std::vector<ChangeToApply>& changes,
                                       ChangeDirection direction)
{
    const bool undo = direction == ChangeDirection::Undo;
    const QString& failed = undo ? kUndoManyFailed : kRedoManyFailed;
    SqliteConnection* connection = sharedConnection(changes, [](const ChangeToApply& item) {
        // An item lacking its record set or its change yields null, so it is refused before either
        // pointer is used below.
        return item.recordset && item.change ? item.recordset->d_->connection.get() : nullptr;
    });
    if (!connection)
        return Error{failed, QStringLiteral("the record sets share no connection")};
    {
        // The file first, every change in the one transaction; memory only once it committed.
        JointTransaction transaction(*connection);
        if (Status begun = transaction.begin(); !begun)
            return withMessage(begun.error(), failed);
        for (const ChangeToApply& item : changes) {
            if (Status written = item.recordset->d_->applyToFile(*item.change, undo); !written)
                return written;
        }
        if (Status committed = transaction.commit(); !committed)
            return withMessage(committed.error(), failed);
    }
    for (const ChangeToApply& item : changes) {
        RecordSet& rows = *item.recordset;
        // Taken before the two calls that change the rows, because followApplied needs the count
        // from before them, along with the indexes they report as erased and placed.
        const int countBefore = rows.count_;
        const std::vector<int> erased = rows.d_->applyInPlace(*item.change, undo);
        const std::vector<int> placed = rows.d_->putBack(*item.change, undo);
        rows.d_->noteOwnRows(item.change->rows.size());
        rows.followApplied(erased, placed, countBefore);
    }
    return {};
}

} // namespace platform
