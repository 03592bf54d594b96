/*
 * Keeps two stacks of changes and moves the top one across once the record set has applied it;
 * with nothing to move, undo and redo succeed without touching the record set.
 */
#include "platform/data/changehistory.h"

#include "platform/data/recordset.h"

namespace platform
{

void ChangeHistory::record(RecordChange change)
{
    done_.push_back(std::move(change));
    undone_.clear();
}

Status ChangeHistory::undo(RecordSet& recordset)
{
    if (done_.empty())
        return {};
    if (Status taken = recordset.applyChange(done_.back(), ChangeDirection::Undo); !taken)
        return taken;
    // Moved out first, since pop_back destroys the element.
    undone_.push_back(std::move(done_.back()));
    done_.pop_back();
    return {};
}

Status ChangeHistory::redo(RecordSet& recordset)
{
    if (undone_.empty())
        return {};
    if (Status written = recordset.applyChange(undone_.back(), ChangeDirection::Redo); !written)
        return written;
    done_.push_back(std::move(undone_.back()));
    undone_.pop_back();
    return {};
}

} // namespace platform
