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

// Sums the amount field over every record of a record set, in its current order, starting from 0.
// The walk runs on the very record set the grid shows and leaves its cursor at end-of-records;
// an empty record set gives 0 and is not walked. Fails, with the cursor untouched, when there is
// no record set or it has no such field.
platform::Result<Figure> sumLedger(platform::RecordSet* records, const QString& amountField);

} // namespace ledger
