#pragma once

#include "platform/core/result.h"
#include "platform/data/recordchange.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace platform
{

class RecordSet;

// The changes written to one table of one file, to take back from the last one down and to write
// again. A new change drops the ones taken back, as they no longer follow from the rows.
//
// Each change is taken back or written again in one transaction, through a record set on that
// file and table (the one in view, whichever order it shows): a refusal (another program changed
// a row meanwhile) or a failure writes nothing and leaves the change where it was, so the next
// attempt meets it again rather than one further down that may depend on it.
//
// A change may be part of a joint step, one write that changed several tables of the file
// together (a statement imported into both ledgers): it carries the step's number, the same in
// the history of each table, and is taken back or written again only together with the others,
// through applyTogether, while it is the next change of each of those histories.
class ChangeHistory
{
public:
    // jointStep: 0 for a change of this table alone, else the joint step's number.
    void record(RecordChange change, std::uint64_t jointStep = 0);

    bool canUndo() const { return !done_.empty(); }
    bool canRedo() const { return !undone_.empty(); }

    // The change undo (redo) would take next and its joint step (0: none, or a change of this
    // table alone); nullptr when there is none.
    const RecordChange* nextUndo() const { return done_.empty() ? nullptr : &done_.back().change; }
    const RecordChange* nextRedo() const
    {
        return undone_.empty() ? nullptr : &undone_.back().change;
    }
    std::uint64_t nextUndoStep() const { return done_.empty() ? 0 : done_.back().jointStep; }
    std::uint64_t nextRedoStep() const { return undone_.empty() ? 0 : undone_.back().jointStep; }

    // The joint steps among the changes taken back: the next record() drops them here, so the
    // other histories of each can no longer write it again either (forgetRedoOf).
    std::vector<std::uint64_t> jointStepsUndone() const;
    // Drops a joint step from the changes taken back, with those taken back before it (they
    // came after it, and follow from its rows); the ones taken back after it stay.
    void forgetRedoOf(std::uint64_t jointStep);

    // A change of a table alone; refused (nothing written) when the next one is a joint step's.
    Status undo(RecordSet& recordset);
    Status redo(RecordSet& recordset);

    // The next change of each history, all of one joint step, taken back or written again in
    // one transaction: all of them, or nothing and each where it was. Each history with the
    // record set it writes through, every one on the same file.
    static Status applyTogether(const std::vector<std::pair<ChangeHistory*, RecordSet*>>& histories,
                                ChangeDirection direction);

private:
    struct Step {
        RecordChange change;
        std::uint64_t jointStep = 0;
    };
    std::vector<Step> done_;
    std::vector<Step> undone_;
};

} // namespace platform
