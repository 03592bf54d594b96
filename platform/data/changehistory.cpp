/*
 * Keeps two stacks of changes, done and taken back, whose last entries are the next to undo and to
 * redo. A change crosses from one to the other only after the record set has written it, so a
 * failed write leaves both as they were. Recording empties the second stack, so the joint steps in
 * it have to be asked for before that, for the other histories to forget them too.
 */
#include "platform/data/changehistory.h"

#include "platform/data/recordset.h"

#include <algorithm>

namespace platform
{

namespace
{

const QString kJointStep =
    QStringLiteral("La modifica fa parte di un'operazione su più registri: va annullata o "
                   "ripetuta insieme alle altre parti.");

} // namespace

void ChangeHistory::record(RecordChange change, std::uint64_t jointStep)
{
    done_.push_back({std::move(change), jointStep});
    undone_.clear();
}

std::vector<std::uint64_t> ChangeHistory::jointStepsUndone() const
{
    std::vector<std::uint64_t> steps;
    for (const Step& step : undone_) {
        if (step.jointStep)
            steps.push_back(step.jointStep);
    }
    return steps;
}

void ChangeHistory::forgetRedoOf(std::uint64_t jointStep)
{
    // undone_ runs from the first taken back (the latest done) to the last (the earliest).
    const auto found = std::find_if(undone_.begin(), undone_.end(), [jointStep](const Step& step) {
        return step.jointStep == jointStep;
    });
    // With changes 1 to 4 taken back, undone_ holds 4, 3, 2, 1; forgetting the step of 3 drops 4
    // and 3, and 1 is still the next to redo.
    if (found != undone_.end())
        undone_.erase(undone_.begin(), found + 1);
}

Status ChangeHistory::undo(RecordSet& recordset)
{
    // Nothing to take back counts as success, with no write.
    if (done_.empty())
        return {};
    if (done_.back().jointStep)
        return Error{kJointStep, QStringLiteral("a joint step undone alone")};
    if (Status taken = recordset.applyChange(done_.back().change, ChangeDirection::Undo); !taken)
        return taken;
    undone_.push_back(std::move(done_.back()));
    done_.pop_back();
    return {};
}

Status ChangeHistory::redo(RecordSet& recordset)
{
    if (undone_.empty())
        return {};
    if (undone_.back().jointStep)
        return Error{kJointStep, QStringLiteral("a joint step redone alone")};
    if (Status written = recordset.applyChange(undone_.back().change, ChangeDirection::Redo);
        !written)
        return written;
    done_.push_back(std::move(undone_.back()));
    undone_.pop_back();
    return {};
}

Status
ChangeHistory::applyTogether(const std::vector<std::pair<ChangeHistory*, RecordSet*>>& histories,
                             ChangeDirection direction)
{
    const bool undo = direction == ChangeDirection::Undo;
    std::vector<RecordSet::ChangeToApply> changes;
    std::uint64_t jointStep = 0;
    for (const auto& [history, recordset] : histories) {
        std::vector<Step>& from = undo ? history->done_ : history->undone_;
        // jointStep is 0 only until the first history sets it: next steps 7 and 7 pass, 7 and 8
        // are refused, and so is a change of one table alone.
        if (from.empty() || !from.back().jointStep ||
            (jointStep && from.back().jointStep != jointStep))
            return Error{kJointStep,
                         QStringLiteral("the histories' next changes are not one step")};
        jointStep = from.back().jointStep;
        // Points into the history's own vector, so no history may change until the write below is
        // over.
        changes.push_back({recordset, &from.back().change});
    }
    if (Status applied = RecordSet::applyChangesTogether(changes, direction); !applied)
        return applied;
    // Moves one change per entry, so each history must be listed once.
    for (const auto& pair : histories) {
        ChangeHistory* history = pair.first;
        std::vector<Step>& from = undo ? history->done_ : history->undone_;
        std::vector<Step>& to = undo ? history->undone_ : history->done_;
        to.push_back(std::move(from.back()));
        from.pop_back();
    }
    return {};
}

} // namespace platform
