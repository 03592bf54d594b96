#pragma once

#include "platform/core/result.h"
#include "platform/data/recordchange.h"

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
class ChangeHistory
{
public:
    void record(RecordChange change);

    bool canUndo() const { return !done_.empty(); }
    bool canRedo() const { return !undone_.empty(); }

    Status undo(RecordSet& recordset);
    Status redo(RecordSet& recordset);

private:
    std::vector<RecordChange> done_;
    std::vector<RecordChange> undone_;
};

} // namespace platform
