#pragma once

#include "ledger/figure.h"
#include "platform/core/result.h"

#include <QString>

namespace platform
{
class RecordSet;
}

namespace ledger
{

// Sums the amount field over every record of a record set, as CompensatedSum does, starting
// from 0. When every amount is whole cents (or one has no value) the record set's own total
// gives the figure without a walk; otherwise the walk runs on the very record set the grid
// shows. Either way the cursor ends at end-of-records, as after a walk, and the record set's
// cursor listener hears it once: the bound grid then shows its new-row line. An empty record set
// gives 0 and is not walked. Fails, with the cursor untouched, when there is no record set or it
// has no such field.
platform::Result<Figure> sumLedger(platform::RecordSet* records, const QString& amountField);

} // namespace ledger
